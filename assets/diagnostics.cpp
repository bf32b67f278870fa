#include "assets/diagnostics.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace orvix::assets {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const DiagnosticSink> sink;
  std::atomic<bool> enabled{false};
};

SinkSlot& slot() {
  static SinkSlot instance;
  return instance;
}

}  // namespace

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) {
  SinkSlot& s = slot();
  auto next = sink ? std::make_shared<const DiagnosticSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(s.mutex);
  DiagnosticSink previous = s.sink ? *s.sink : DiagnosticSink{};
  s.enabled.store(next != nullptr, std::memory_order_relaxed);
  s.sink = std::move(next);
  return previous;
}

bool diagnostics_enabled() { return slot().enabled.load(std::memory_order_relaxed); }

void emit_diagnostic(DiagnosticLevel level, std::string_view message) {
  SinkSlot& s = slot();
  std::shared_ptr<const DiagnosticSink> sink;
  {
    std::lock_guard lock(s.mutex);
    sink = s.sink;
  }
  // Called outside the lock so that a sink may itself log or swap sinks.
  if (sink) (*sink)(level, message);
}

}  // namespace orvix::assets
