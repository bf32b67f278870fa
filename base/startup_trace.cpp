#include "base/startup_trace.h"

#include <atomic>

namespace orvix {
namespace {

// Marks come from the main thread and the context thread.
std::atomic<StartupRecorder> installed{nullptr};

}  // namespace

void set_startup_recorder(StartupRecorder recorder) {
  installed.store(recorder, std::memory_order_release);
}

void startup_mark(const char* step) noexcept {
  if (StartupRecorder recorder = installed.load(std::memory_order_acquire)) recorder(step);
}

}  // namespace orvix
