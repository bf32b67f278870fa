// What the portable application asks of the platform: the run loop and its
// main-thread queue, native windows, and the few process-wide calls of
// start-up and shutdown. Each platform provides one, chosen when the program
// is linked.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "host/shell/webview_seam.h"
#include "host/window/window_params.h"

namespace orvix::host {

// Where a window's events go after its own listeners: the application.
class WindowEventSink {
 public:
  virtual ~WindowEventSink() = default;
  virtual void on_window_event(const std::string& label, WindowEvent& event) = 0;
};

// A top-level window as the application holds it. The object belongs to the
// native window and is released once the window is gone: keep its label, not
// the pointer, beyond its Destroyed event.
class ShellWindow : public WindowHandle {
 public:
  // Asks the window to destroy itself from the run loop, on the main thread,
  // whoever asks; its Destroyed event follows.
  virtual Status request_destroy() = 0;
  // Destroys the window at once (start-up, when its web view failed).
  virtual void destroy() = 0;
};

// Names the desktop shows for the program and groups its windows by.
struct ProgramIdentity {
  std::string identifier;    // "com.orvix.desktop"
  std::string product_name;  // "VelmoraAI"
};

class PlatformShell {
 public:
  virtual ~PlatformShell() = default;

  // The folder of the running executable (UTF-8).
  virtual std::string executable_folder() = 0;
  // Sets a variable of the process environment; the error is the system's.
  virtual Status set_environment(std::string_view name, std::string_view value) = 0;

  // Creates the run loop on the main thread with the process-wide steps that
  // belong to it. `on_wake_up` runs on the main thread after each batch of
  // queued work.
  virtual Status create_run_loop(const ProgramIdentity& identity,
                                 std::function<void()> on_wake_up) = 0;
  // Valid once the run loop exists.
  virtual MainThreadQueue& main_thread() = 0;

  // Creates and shows a window; its events go to `sink`.
  virtual Result<ShellWindow*> create_window(const WindowParams& params, WindowEventSink& sink) = 0;

  // Dispatches until `decided_exit` answers a code (asked after each
  // dispatch) or the system asks the loop to quit (0). A fatal error kept at
  // a callback's boundary is raised from here.
  virtual int32_t pump(const std::function<std::optional<int32_t>()>& decided_exit) = 0;

  // Ends the process at once with `code`, standard streams flushed.
  [[noreturn]] void exit_process(int code) {
    end_process(code);
    std::abort();  // not reached: ending the process does not return
  }

 protected:
  virtual void end_process(int code) = 0;
};

// This platform's shell; it lives as long as the process.
PlatformShell& platform_shell();

}  // namespace orvix::host
