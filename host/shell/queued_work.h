// Work handed to the main thread from any thread, in the order it was
// handed over; the platform's queue wakes the main thread to run it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace orvix::host {

class QueuedWork {
 public:
  void push(std::function<void()> work);
  // Runs everything queued, including work queued meanwhile; each item runs
  // without the lock held so that it can queue more.
  void run_all();

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace orvix::host
