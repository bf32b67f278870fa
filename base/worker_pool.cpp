#include "base/worker_pool.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#include "base/fatal.h"

namespace orvix {

size_t worker_count(std::optional<std::string_view> override_text, unsigned logical_processors) {
  if (override_text && !override_text->empty()) {
    const std::string_view text = *override_text;
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data() + text.size() && value > 0) {
      return static_cast<size_t>(std::min<unsigned long long>(value, kMaxWorkerThreads));
    }
    if (ec == std::errc::result_out_of_range &&
        text.find_first_not_of("0123456789") == std::string_view::npos) {
      return kMaxWorkerThreads;
    }
  }
  return std::max(1u, logical_processors);
}

void report_failed_task(std::exception_ptr error) {
  // Anything but a FatalError is reported as raised here, where the pool
  // caught it.
  write_fatal_report(error);
}

WorkerPool::WorkerPool(size_t workers, TaskFailureReport report) : report_(std::move(report)) {
  threads_.reserve(workers);
  for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to do
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // A failing task must not take a worker down with it: the pool would
    // shrink silently and, with one worker, stop answering altogether. Its
    // failure is reported, never dropped.
    try {
      task();
    } catch (...) {
      if (report_) report_(std::current_exception());
    }
  }
}

WorkerPool& shared_worker_pool() {
  // Never destroyed: the workers run for the whole process, and joining them
  // during static destruction could wait on a task that needs torn-down state.
  static WorkerPool* const pool = [] {
    const char* text = std::getenv(std::string(kWorkerThreadsEnv).c_str());
    const std::optional<std::string_view> override_text =
        text ? std::optional<std::string_view>(text) : std::nullopt;
    return new WorkerPool(worker_count(override_text, std::thread::hardware_concurrency()));
  }();
  return *pool;
}

}  // namespace orvix
