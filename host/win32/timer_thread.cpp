#include "host/win32/timer_thread.h"

#include <windows.h>

#include <cstdio>

#include "base/fatal.h"
#include "base/startup_trace.h"
#include "base/system_error.h"
#include "base/thread_name.h"
#include "host/win32/handles.h"

namespace orvix::host::win32 {

namespace {

constexpr SIZE_T kStackBytes = 2 * 1024 * 1024;

DWORD WINAPI timer_main(void* parameter) {
  auto* owner = static_cast<std::shared_ptr<TimerThread>*>(parameter);
  std::shared_ptr<TimerThread> timer = std::move(*owner);
  delete owner;
  timer->serve_forever();
  return 0;
}

}  // namespace

Result<std::shared_ptr<TimerThread>> TimerThread::start(std::function<void()> wake) {
  std::shared_ptr<TimerThread> timer(new TimerThread(std::move(wake)));
  auto* handed_over = new std::shared_ptr<TimerThread>(timer);
  UniqueKernelHandle thread(CreateThread(nullptr, kStackBytes, &timer_main, handed_over,
                                         STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) {
    const DWORD error = GetLastError();
    delete handed_over;
    return Error{"failed to spawn thread: " + system_error_text(error)};
  }
  startup_mark("timer thread");
  return timer;  // the handle closes here; the thread runs on, detached
}

void TimerThread::wake_at(Clock::time_point deadline) {
  {
    std::lock_guard guard(lock_);
    deadline_ = deadline;
  }
  changed_.notify_one();
}

void TimerThread::serve_forever() {
  std::unique_lock guard(lock_);
  for (;;) {
    if (!deadline_) {
      changed_.wait(guard);
      continue;
    }
    if (changed_.wait_until(guard, *deadline_) == std::cv_status::timeout && deadline_ &&
        Clock::now() >= *deadline_) {
      deadline_.reset();
      guard.unlock();
      try {
        wake_();
      } catch (const FatalError& error) {
        // Ends only this wake-up; the process goes on.
        const std::string report = format_fatal_report(current_thread_name(), current_thread_id(),
                                                       error.where(), error.message());
        std::fputs(report.c_str(), stderr);
      }
      guard.lock();
    }
  }
}

}  // namespace orvix::host::win32
