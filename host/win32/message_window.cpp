#include "host/win32/message_window.h"

#include "base/system_error.h"
#include "host/shell/callback_guard.h"
#include "host/win32/shell_messages.h"

namespace orvix::host::win32 {

namespace {
constexpr wchar_t kClassName[] = L"VelmoraShellMessages";
}

Result<std::unique_ptr<MessageWindow>> MessageWindow::create(std::function<void()> on_wake_up) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MessageWindow::procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);  // a second registration fails harmlessly

  std::unique_ptr<MessageWindow> self(new MessageWindow(std::move(on_wake_up)));
  // Zero size, layered, transparent to the mouse, a tool window that never
  // activates: nothing of it can ever appear on screen or in the taskbar.
  HWND window =
      CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                      kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (!window) {
    return Error{"unable to create the message window: " + system_error_text(GetLastError())};
  }
  self->window_.reset(window);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self.get()));
  shell_messages();  // registered before any other thread might post
  return self;
}

MessageWindow::~MessageWindow() {
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

Status MessageWindow::post(std::function<void()> work) {
  queue_.push(std::move(work));
  return wake_up();
}

Status MessageWindow::wake_up() {
  if (!PostMessageW(window_.get(), shell_messages().wake_up, 0, 0)) {
    return Error{std::string(kPostMessageFailed)};
  }
  return ok_status();
}

void MessageWindow::run_queued_work() {
  // One wake-up may find several items.
  queue_.run_all();
  if (on_wake_up_) on_wake_up_();
}

LRESULT CALLBACK MessageWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return guard<LRESULT>(0, [&]() -> LRESULT {
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == shell_messages().wake_up) {
      self->run_queued_work();
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  });
}

}  // namespace orvix::host::win32
