// Serves the run loop's timed wake-ups. The program never asks for one, so
// the thread stays blocked; it exists so that a deadline can wake the loop
// without the main thread ever polling.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/result.h"

namespace orvix::host::win32 {

class TimerThread {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the thread (2 MiB stack, detached; it lives as long as the
  // process). `wake` runs on that thread when a deadline passes. The error is
  // "failed to spawn thread: <system error>".
  static Result<std::shared_ptr<TimerThread>> start(std::function<void()> wake);

  // Replaces the pending deadline.
  void wake_at(Clock::time_point deadline);

 private:
  explicit TimerThread(std::function<void()> wake) : wake_(std::move(wake)) {}

 public:
  // The thread's body; never returns.
  void serve_forever();

 private:
  std::function<void()> wake_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> deadline_;
};

}  // namespace orvix::host::win32
