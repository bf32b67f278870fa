// The hidden window that receives the run loop's wake-ups: work queued by any
// thread runs on the main thread when its message arrives.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "base/result.h"
#include "host/shell/queued_work.h"
#include "host/shell/webview_seam.h"
#include "host/win32/handles.h"

namespace orvix::host::win32 {

class MessageWindow final : public MainThreadQueue {
 public:
  // Main thread. `on_wake_up` runs after the queued work of each wake-up.
  static Result<std::unique_ptr<MessageWindow>> create(std::function<void()> on_wake_up);
  ~MessageWindow() override;

  Status post(std::function<void()> work) override;
  // Posts a bare wake-up (the timer thread's).
  Status wake_up();
  HWND hwnd() const { return window_.get(); }

 private:
  explicit MessageWindow(std::function<void()> on_wake_up) : on_wake_up_(std::move(on_wake_up)) {}
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_queued_work();

  std::function<void()> on_wake_up_;
  QueuedWork queue_;
  UniqueWindow window_;
};

}  // namespace orvix::host::win32
