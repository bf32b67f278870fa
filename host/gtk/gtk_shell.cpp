// The Linux platform shell over GTK 3 and the default GLib main context: the
// toolkit and the program's names at run-loop creation, the main-thread
// queue, windows, and the loop itself.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/fatal.h"
#include "host/gtk/accessible_name.h"
#include "host/gtk/end_signals.h"
#include "host/gtk/main_thread_queue.h"
#include "host/gtk/native_window.h"
#include "host/shell/callback_guard.h"
#include "host/shell/platform_shell.h"
#include "resources/window_icons.h"

namespace orvix::host {

namespace {

std::vector<IconImage> window_icon_list() {
  std::vector<IconImage> icons;
  for (const resources::WindowIcon& icon : resources::window_icons()) {
    const size_t bytes = static_cast<size_t>(icon.side) * icon.side * 4;
    icons.push_back({{reinterpret_cast<const uint8_t*>(icon.rgba), bytes}, icon.side, icon.side});
  }
  return icons;
}

class GtkShell final : public PlatformShell {
 public:
  std::string executable_folder() override {
    std::vector<char> path(4096);
    for (;;) {
      const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
      if (length < 0) return {};
      if (static_cast<size_t>(length) < path.size()) {
        const std::string full(path.data(), static_cast<size_t>(length));
        const size_t slash = full.rfind('/');
        return slash == std::string::npos ? std::string() : full.substr(0, slash);
      }
      path.resize(path.size() * 2);
    }
  }

  Status set_environment(std::string_view name, std::string_view value) override {
    if (setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
      return Error{std::strerror(errno)};
    }
    return ok_status();
  }

  // GTK gives every window the program name and class as its WM_CLASS when
  // the window is realised; the desktop matches it against the launcher's
  // StartupWMClass. Both are the identifier: the name before GTK starts, the
  // class after, since starting GTK derives its own (a capitalised name).
  Status create_run_loop(const ProgramIdentity& identity,
                         std::function<void()> on_wake_up) override {
    g_set_prgname(identity.identifier.c_str());
    g_set_application_name(identity.product_name.c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
      const char* display = std::getenv("DISPLAY");
      return Error{std::string("cannot open the display") +
                   (display ? std::string(" '") + display + "'" : std::string())};
    }
    gdk_set_program_class(identity.identifier.c_str());
    gtk::name_accessible_application();
    queue_ = std::make_unique<gtk::MainLoopQueue>(std::move(on_wake_up));
    icons_ = window_icon_list();
    gtk::close_windows_on_end_signals([this](int code) { end_process(code); });
    return ok_status();
  }

  MainThreadQueue& main_thread() override { return *queue_; }

  Result<ShellWindow*> create_window(const WindowParams& params, WindowEventSink& sink) override {
    auto window = gtk::NativeWindow::create(params, icons_, sink);
    if (!window) return Error{window.error()};
    return static_cast<ShellWindow*>(*window);
  }

  // One dispatch at a time, like the Windows message loop, so that the exit
  // decision and a kept fatal error are seen right after the handler that
  // caused them.
  int32_t pump(const std::function<std::optional<int32_t>()>& decided_exit) override {
    for (;;) {
      g_main_context_iteration(nullptr, TRUE);
      rethrow_kept_fatal();
      if (auto code = decided_exit()) return *code;
    }
  }

  // Like ExitProcess: nothing is dismantled; the web engine's processes end
  // when their connection to this one closes.
  void end_process(int code) override {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
  }

 private:
  std::unique_ptr<gtk::MainLoopQueue> queue_;
  std::vector<IconImage> icons_;
};

}  // namespace

PlatformShell& platform_shell() {
  static GtkShell* shell = new GtkShell;  // lives until the process ends
  return *shell;
}

}  // namespace orvix::host
