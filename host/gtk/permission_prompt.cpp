#include "host/gtk/permission_prompt.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <deque>
#include <vector>

#include "host/engine/permission_decisions.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_guard.h"

namespace orvix::host::gtk {
namespace {

using OriginPtr = GLibPtr<WebKitSecurityOrigin, webkit_security_origin_unref>;

constexpr char kStoreFileName[] = "permissions";
constexpr char kSitePermissionsKey[] = "orvix-site-permissions";
constexpr char kPromptsKey[] = "orvix-permission-prompts";
// Far more than the answers a store keeps; a larger file is damage and is
// not read at all (its sites are asked again).
constexpr goffset kMaxStoreBytes = 4 << 20;

std::string origin_text(WebKitSecurityOrigin* origin) {
  return origin ? take_string(webkit_security_origin_to_string(origin)) : std::string();
}

// The origin of a page's address as the engine reckons it; empty for pages
// without one that can be named (about:blank, data:).
std::string origin_of_uri(const char* uri) {
  if (!uri) return {};
  const OriginPtr origin(webkit_security_origin_new_for_uri(uri));
  return origin_text(origin.get());
}

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// One profile's answers, shared by its views.
class SitePermissions {
 public:
  SitePermissions(WebKitWebContext* context, std::string path)
      : context_(context), path_(std::move(path)) {
    load();
  }

  const PermissionStore& store() const { return store_; }

  void remember(const std::string& origin, const std::vector<PermissionKind>& kinds, bool allowed) {
    for (const auto kind : kinds) remember_answer(store_, origin, kind, allowed);
    save();
    for (const auto kind : kinds)
      if (kind == PermissionKind::kNotifications) tell_engine_notifications();
  }

  // Page processes started from now on know the notification answers before
  // the page's first script, so Notification.permission reads right.
  void tell_engine_notifications() const {
    GList* allowed = nullptr;
    GList* blocked = nullptr;
    for (const auto& [key, ok] : store_.answers) {
      if (key.second != PermissionKind::kNotifications) continue;
      if (WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(key.first.c_str())) {
        GList*& list = ok ? allowed : blocked;
        list = g_list_prepend(list, origin);
      }
    }
    webkit_web_context_initialize_notification_permissions(context_, allowed, blocked);
    const auto unref = [](gpointer origin) {
      webkit_security_origin_unref(static_cast<WebKitSecurityOrigin*>(origin));
    };
    g_list_free_full(allowed, unref);
    g_list_free_full(blocked, unref);
  }

 private:
  void load() {
    GStatBuf status;
    if (g_stat(path_.c_str(), &status) != 0 || status.st_size > kMaxStoreBytes) return;
    gchar* contents = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(path_.c_str(), &contents, &size, nullptr)) return;
    const GCharPtr owned(contents);
    store_ = read_permission_store(std::string_view(contents, size));
  }

  // A new file beside the old one, then renamed over it: a crash or a full
  // disk leaves the earlier answers whole.
  void save() const {
    const std::string text = write_permission_store(store_);
    GError* error = nullptr;
    if (g_file_set_contents_full(path_.c_str(), text.data(), static_cast<gssize>(text.size()),
                                 G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error))
      return;
    const GErrorPtr failed(error);
    // The answers still hold for this run.
    g_printerr("cannot keep the permission answers in %s: %s\n", path_.c_str(), error->message);
  }

  WebKitWebContext* context_;
  std::string path_;
  PermissionStore store_;
};

SitePermissions* site_permissions_of(WebKitWebView* view) {
  return static_cast<SitePermissions*>(
      g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), kSitePermissionsKey));
}

EngineRequest engine_request(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {EngineRequestType::kNotification};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {EngineRequestType::kGeolocation};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {EngineRequestType::kClipboard};
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return {EngineRequestType::kDeviceInfo};
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
    return {EngineRequestType::kMediaKeySystem};
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request))
    return {EngineRequestType::kWebsiteDataAccess};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    return {EngineRequestType::kUserMedia,
            webkit_user_media_permission_is_for_audio_device(media) != FALSE,
            webkit_user_media_permission_is_for_video_device(media) != FALSE,
            webkit_user_media_permission_is_for_display_device(media) != FALSE};
  }
  return {EngineRequestType::kOther};
}

void settle_request(WebKitPermissionRequest* request, bool allowed) {
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

// One view's requests, answered in the order they came; at most one dialog
// at a time, so a page that asks again and again meets one question.
class Prompts {
 public:
  Prompts(WebKitWebView* view, UiLanguage language) : view_(view), language_(language) {}
  ~Prompts() { close_dialog(); }  // requests still waiting are denied as their references go
  Prompts(const Prompts&) = delete;
  Prompts& operator=(const Prompts&) = delete;

  // The engine's requests name neither their frame nor its origin, so the
  // page the view has committed stands for them: the question names the
  // origin of the page the user sees, and the answer is kept for it. A
  // request that comes while no page with an origin is committed is denied.
  void committed(const char* uri) { origin_ = origin_of_uri(uri); }

  bool take(WebKitPermissionRequest* request) {
    const EngineRequest what = engine_request(request);
    if (what.type == EngineRequestType::kOther) return false;
    queue_.push_back({GObjectPtr<WebKitPermissionRequest>::share(request), what, origin_});
    if (!dialog_) settle();
    return true;
  }

 private:
  struct Waiting {
    GObjectPtr<WebKitPermissionRequest> request;
    EngineRequest what;
    std::string origin;
  };

  PermissionPlan plan_for(const Waiting& waiting) const {
    static const PermissionStore none;
    const SitePermissions* permissions = site_permissions_of(view_);
    return plan_permission(waiting.what, waiting.origin, permissions ? permissions->store() : none);
  }

  // Answers from the front what needs no question; asks the first that does.
  void settle() {
    while (!queue_.empty()) {
      const PermissionPlan plan = plan_for(queue_.front());
      if (plan.action == PermissionAction::kAsk) {
        ask(queue_.front().origin, plan.kinds);
        return;
      }
      settle_request(queue_.front().request.get(), plan.action == PermissionAction::kAllow);
      queue_.pop_front();
    }
  }

  void ask(const std::string& origin, const std::vector<PermissionKind>& kinds) {
    const PermissionPromptTexts texts = permission_prompt_texts(language_, origin, kinds);
    GtkWidget* dialog = gtk_message_dialog_new(
        window_of(view_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", texts.message.c_str());
    dialog_ = GObjectPtr<GtkWidget>::share(dialog);
    gtk_window_set_title(GTK_WINDOW(dialog), texts.title.c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), texts.block.c_str(), GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(GTK_DIALOG(dialog), texts.allow.c_str(), GTK_RESPONSE_ACCEPT);
    asked_ = kinds;
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), this);
    gtk_widget_show(dialog);
  }

  static void on_response(GtkDialog*, gint response, gpointer data) {
    guarded_void([&] { static_cast<Prompts*>(data)->answered(response); });
  }

  void answered(gint response) {
    close_dialog();
    if (queue_.empty()) return;
    Waiting front = std::move(queue_.front());
    queue_.pop_front();
    const bool answer = response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT;
    const bool allowed = response == GTK_RESPONSE_ACCEPT;
    if (answer) {
      if (SitePermissions* permissions = site_permissions_of(view_))
        permissions->remember(front.origin, asked_, allowed);
    } else {
      // Closed without an answer: nothing is kept, and the same question
      // waiting behind it is not asked again at once.
      drop_same_question(front.origin);
    }
    settle_request(front.request.get(), allowed);
    settle();
  }

  void drop_same_question(const std::string& origin) {
    const PermissionPlan asked{PermissionAction::kAsk, asked_};
    std::deque<Waiting> rest;
    for (auto& waiting : queue_) {
      if (waiting.origin == origin && plan_for(waiting) == asked) {
        settle_request(waiting.request.get(), false);
      } else {
        rest.push_back(std::move(waiting));
      }
    }
    queue_ = std::move(rest);
  }

  void close_dialog() {
    if (!dialog_) return;
    g_signal_handlers_disconnect_by_data(dialog_.get(), this);
    gtk_widget_destroy(dialog_.get());
    dialog_.reset();
  }

  WebKitWebView* view_;
  UiLanguage language_;
  std::string origin_;
  std::deque<Waiting> queue_;
  GObjectPtr<GtkWidget> dialog_;
  std::vector<PermissionKind> asked_;
};

Prompts* prompts_of(gpointer data) { return static_cast<Prompts*>(data); }

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  return guarded(FALSE,
                 [&]() -> gboolean { return prompts_of(data)->take(request) ? TRUE : FALSE; });
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  guarded_void([&] {
    if (event == WEBKIT_LOAD_COMMITTED) prompts_of(data)->committed(webkit_web_view_get_uri(view));
  });
}

// A page asking what it may do (navigator.permissions.query) is told the
// user's answer for its own origin.
gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query,
                                   gpointer) {
  return guarded(FALSE, [&]() -> gboolean {
    const auto kind = permission_kind_from_name(webkit_permission_state_query_get_name(query));
    const SitePermissions* permissions = site_permissions_of(view);
    if (!kind || !permissions) return FALSE;
    const std::string origin =
        origin_text(webkit_permission_state_query_get_security_origin(query));
    switch (permission_state(permissions->store(), origin, *kind)) {
      case PermissionState::kGranted:
        webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_GRANTED);
        break;
      case PermissionState::kDenied:
        webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
        break;
      case PermissionState::kPrompt:
        webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_PROMPT);
        break;
    }
    return TRUE;
  });
}

void on_notification_clicked(WebKitNotification*, gpointer view) {
  guarded_void([&] {
    if (GtkWindow* window = window_of(WEBKIT_WEB_VIEW(view))) gtk_window_present(window);
  });
}

// The engine shows the notification on the desktop itself; a click on it
// brings the window forward, as on Windows.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  return guarded(FALSE, [&]() -> gboolean {
    g_signal_connect_object(notification, "clicked", G_CALLBACK(on_notification_clicked), view,
                            GConnectFlags(0));
    return FALSE;
  });
}

void on_initialize_notifications(WebKitWebContext*, gpointer data) {
  guarded_void([&] { static_cast<const SitePermissions*>(data)->tell_engine_notifications(); });
}

}  // namespace

void keep_site_permissions(WebKitWebContext* context, const std::string& data_folder) {
  auto* permissions = new SitePermissions(
      context, take_string(g_build_filename(data_folder.c_str(), kStoreFileName, nullptr)));
  g_object_set_data_full(G_OBJECT(context), kSitePermissionsKey, permissions,
                         [](gpointer data) { delete static_cast<SitePermissions*>(data); });
  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(on_initialize_notifications), permissions);
}

void ask_site_permissions(WebKitWebView* view, UiLanguage language) {
  auto* prompts = new Prompts(view, language);
  g_object_set_data_full(G_OBJECT(view), kPromptsKey, prompts,
                         [](gpointer data) { delete static_cast<Prompts*>(data); });
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), prompts);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), prompts);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
}

}  // namespace orvix::host::gtk
