// The shell's asynchronous runtime: a fixed set of worker threads that run
// queued tasks in submission order (each task on whichever worker is free).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace orvix {

// Environment variable that overrides the number of workers of the shared pool.
inline constexpr std::string_view kWorkerThreadsEnv = "VELMORA_WORKER_THREADS";

// A thread count far above any real machine would only exhaust memory; the
// override is clamped to this.
inline constexpr size_t kMaxWorkerThreads = 256;

// Number of workers: the override when it is a positive decimal integer
// (clamped to kMaxWorkerThreads), else one per logical processor, at least one.
size_t worker_count(std::optional<std::string_view> override_text, unsigned logical_processors);

// How a task that throws is reported, on the worker it failed on; the failure
// ends only that task, and the worker goes on with the next one.
using TaskFailureReport = std::function<void(std::exception_ptr error)>;

// The pools' default: the worker's own fatal-error report on standard error.
void report_failed_task(std::exception_ptr error);

class WorkerPool {
 public:
  explicit WorkerPool(size_t workers, TaskFailureReport report = report_failed_task);
  // Lets the queued tasks finish, then joins the workers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);
  size_t size() const { return threads_.size(); }

 private:
  void run();

  TaskFailureReport report_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The process-wide pool, started on first use with worker_count() of the
// environment and the machine; its workers live until the process ends.
WorkerPool& shared_worker_pool();

}  // namespace orvix
