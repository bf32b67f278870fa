// A single-use countdown: threads count down, waiters block until it reaches
// zero. std::latch in the MinGW runtime we build with reads the counter
// outside its mutex and wakes without taking it, so a waiter can miss the
// last count_down and sleep forever; this one decides and waits under one
// mutex.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace orvix {

class Latch {
 public:
  explicit Latch(std::ptrdiff_t count) : count_(count) {}
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

  void count_down() {
    std::lock_guard lock(mutex_);
    if (count_ > 0 && --count_ == 0) reached_zero_.notify_all();
  }

  void wait() {
    std::unique_lock lock(mutex_);
    reached_zero_.wait(lock, [this] { return count_ == 0; });
  }

  void arrive_and_wait() {
    count_down();
    wait();
  }

 private:
  std::mutex mutex_;
  std::condition_variable reached_zero_;
  std::ptrdiff_t count_;
};

}  // namespace orvix
