/*
 * A lock-guarded FIFO: push appends from any thread, and run_all pops one item per pass and
 * returns once a pass finds the queue empty.
 */
#include "host/shell/queued_work.h"

namespace orvix::host {

void QueuedWork::push(std::function<void()> work) {
  std::lock_guard guard(lock_);
  queue_.push_back(std::move(work));
}

void QueuedWork::run_all() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard guard(lock_);
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

}  // namespace orvix::host
