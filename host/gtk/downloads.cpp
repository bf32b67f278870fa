/*
 * Saves each download that a page starts, without a dialog. handle_downloads connects the
 * context's download-started signal, which in turn connects each download's decide-destination.
 * That handler proposes the downloads folder plus a cleaned-up name and lets the view's
 * DownloadHook, stored on the view under kHookKey, allow or move it. It then creates the first
 * free numbered file in the chosen folder and hands that path to WebKit. A refusal or a failed
 * claim cancels the download.
 */
#include "host/gtk/downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "host/engine/download_name.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_guard.h"

namespace orvix::host::gtk {
namespace {

std::string join(const std::string& folder, const std::string& name) {
  return take_string(g_build_filename(folder.c_str(), name.c_str(), nullptr));
}

// Creates the first free numbered file for `name` in `folder`; its path.
std::optional<std::string> claim_file(const std::string& folder, const std::string& name) {
  // The result is ignored: if the folder cannot be made, open then fails with an error other than
  // EEXIST, and the claim ends.
  g_mkdir_with_parents(folder.c_str(), 0700);
  for (unsigned n = 0; n < kDownloadNameAttempts; ++n) {
    const std::string path = join(folder, numbered_file_name(name, n));
    // O_EXCL makes the create-or-fail step atomic. For example, if numbers 0 and 1 already exist,
    // the third pass claims number 2. Any error other than EEXIST gives up at once, and after
    // kDownloadNameAttempts tries the result is nullopt.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

constexpr char kHookKey[] = "orvix-download-hook";

const DownloadHook& hook_of(WebKitDownload* download) {
  // A download with no view, or a view with no hook, gets this default hook, which allows the
  // download where proposed.
  static const DownloadHook none;
  WebKitWebView* view = webkit_download_get_web_view(download);
  const auto* hook =
      view ? static_cast<const DownloadHook*>(g_object_get_data(G_OBJECT(view), kHookKey))
           : nullptr;
  return hook ? *hook : none;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  // TRUE is returned on every path, including the guard's failure value, telling WebKit the
  // destination was settled here.
  return guarded(TRUE, [&]() -> gboolean {
    const DownloadHook& hook = hook_of(download);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const std::string url = request ? webkit_uri_request_get_uri(request) : "";
    const std::string folder = downloads_folder();
    const std::string proposed = join(folder, download_file_name(suggested ? suggested : ""));
    const DownloadDecision decision = decide_download({url, proposed}, hook);
    if (!decision.allow) {
      webkit_download_cancel(download);
      return TRUE;
    }
    // The decided path is split so that a hook may redirect the download to another folder; the
    // numbering applies to its base name.
    auto claimed = claim_file(take_string(g_path_get_dirname(decision.path.c_str())),
                              take_string(g_path_get_basename(decision.path.c_str())));
    if (!claimed) {
      webkit_download_cancel(download);
      return TRUE;
    }
    // The file is ours and empty: the engine may write over it, and removes
    // it again if the download fails.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, claimed->c_str());
    return TRUE;
  });
}

// The hook is looked up per download through its view only when the destination is decided.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  guarded_void([&] {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  });
}

}  // namespace

std::string downloads_folder() {
  // g_get_user_special_dir returns null when no downloads folder is configured.
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return g_get_home_dir();
}

void handle_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void set_download_hook(WebKitWebView* view, DownloadHook hook) {
  g_object_set_data_full(G_OBJECT(view), kHookKey, new DownloadHook(std::move(hook)),
                         [](gpointer data) { delete static_cast<DownloadHook*>(data); });
}

}  // namespace orvix::host::gtk
