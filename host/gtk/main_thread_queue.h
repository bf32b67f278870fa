// Work carried to the main thread through the default GLib main context:
// post() attaches an idle source unless one is already waiting, which wakes
// the context from any thread; the main loop runs all queued work when it
// dispatches that source.
#pragma once

#include <functional>
#include <mutex>

#include "host/gtk/gobject_ptr.h"
#include "host/shell/queued_work.h"
#include "host/shell/webview_seam.h"

namespace orvix::host::gtk {

class MainLoopQueue final : public MainThreadQueue {
 public:
  // `on_wake_up` runs on the main thread after the queued work of each
  // wake-up.
  explicit MainLoopQueue(std::function<void()> on_wake_up) : on_wake_up_(std::move(on_wake_up)) {}
  // Takes its waiting source out of the context: nothing runs after it.
  ~MainLoopQueue() override;

  // Never runs the work at once, even on the main thread: like a posted
  // message, it waits for the loop.
  Status post(std::function<void()> work) override;

 private:
  static int dispatch(void* self);
  void run_queued_work();

  std::function<void()> on_wake_up_;
  QueuedWork queue_;
  std::mutex source_lock_;
  AttachedSource waiting_;  // the wake-up not yet dispatched, if any
};

}  // namespace orvix::host::gtk
