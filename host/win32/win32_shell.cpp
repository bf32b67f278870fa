// The Windows platform shell: the message loop, the hidden message window
// that carries work to the main thread, the timer thread, and the
// process-wide DPI awareness and dark mode of run-loop creation.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "base/fatal.h"
#include "base/system_error.h"
#include "base/text.h"
#include "host/shell/callback_guard.h"
#include "host/shell/platform_shell.h"
#include "host/win32/dpi.h"
#include "host/win32/message_window.h"
#include "host/win32/native_window.h"
#include "host/win32/system_api.h"
#include "host/win32/timer_thread.h"
#include "host/win32/title_bar_theme.h"

namespace orvix::host {

namespace {

class Win32Shell final : public PlatformShell {
 public:
  std::string executable_folder() override { return narrow(win32::executable_folder()); }

  Status set_environment(std::string_view name, std::string_view value) override {
    if (!SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str())) {
      return Error{system_error_text(GetLastError())};
    }
    return ok_status();
  }

  // The identity lives in the executable's resources and the window class;
  // nothing of it is set at run time.
  Status create_run_loop(const ProgramIdentity&, std::function<void()> on_wake_up) override {
    win32::make_process_dpi_aware();
    auto messages = win32::MessageWindow::create(std::move(on_wake_up));
    if (!messages) return Error{messages.error()};
    messages_ = std::move(*messages);
    win32::allow_dark_mode_for_app();
    auto timer = win32::TimerThread::start([queue = messages_.get()] {
      if (Status woke = queue->wake_up(); !woke) throw FatalError(woke.error());
    });
    if (!timer) throw FatalError(timer.error());
    timer_ = std::move(*timer);
    return ok_status();
  }

  MainThreadQueue& main_thread() override { return *messages_; }

  Result<ShellWindow*> create_window(const WindowParams& params, WindowEventSink& sink) override {
    auto window = win32::NativeWindow::create(params, sink);
    if (!window) return Error{window.error()};
    return static_cast<ShellWindow*>(*window);
  }

  int32_t pump(const std::function<std::optional<int32_t>()>& decided_exit) override {
    MSG message;
    for (;;) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) return 0;  // a quit message
      if (got == -1) {
        throw FatalError("GetMessageW failed: " + system_error_text(GetLastError()));
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      rethrow_kept_fatal();
      if (auto code = decided_exit()) return *code;
    }
  }

  void end_process(int code) override {
    std::fflush(stderr);
    ExitProcess(static_cast<UINT>(code));
  }

 private:
  std::unique_ptr<win32::MessageWindow> messages_;
  std::shared_ptr<win32::TimerThread> timer_;
};

}  // namespace

PlatformShell& platform_shell() {
  static Win32Shell* shell = new Win32Shell;  // lives until the process ends
  return *shell;
}

}  // namespace orvix::host
