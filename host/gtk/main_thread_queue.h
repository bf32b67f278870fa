// Work carried to the main thread through the default GLib main context:
// post() attaches an idle source, which wakes the context from any thread;
// the main loop runs the queued work when it dispatches that source.
#pragma once

#include <functional>

#include "host/shell/queued_work.h"
#include "host/shell/webview_seam.h"

namespace orvix::host::gtk {

class MainLoopQueue final : public MainThreadQueue {
 public:
  // `on_wake_up` runs on the main thread after the queued work of each
  // wake-up.
  explicit MainLoopQueue(std::function<void()> on_wake_up) : on_wake_up_(std::move(on_wake_up)) {}

  // Never runs the work at once, even on the main thread: like a posted
  // message, it waits for the loop.
  Status post(std::function<void()> work) override;

 private:
  static int dispatch(void* self);
  void run_queued_work();

  std::function<void()> on_wake_up_;
  QueuedWork queue_;
};

}  // namespace orvix::host::gtk
