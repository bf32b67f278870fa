// Diagnostics of the local-content code. Nothing is shown unless a sink is
// installed; the shell installs none, tests install one to observe them.
#pragma once

#include <functional>
#include <string_view>

namespace orvix::assets {

enum class DiagnosticLevel { kDebug, kError };

using DiagnosticSink = std::function<void(DiagnosticLevel, std::string_view message)>;

// Replaces the process-wide sink (an empty function silences diagnostics) and
// returns the previous one. The sink may be called from any thread.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);

// True when a sink is installed, so callers can skip building the message.
bool diagnostics_enabled();
void emit_diagnostic(DiagnosticLevel level, std::string_view message);

// Installs a sink for the life of the object, then puts the previous one back.
class ScopedDiagnosticSink {
 public:
  explicit ScopedDiagnosticSink(DiagnosticSink sink)
      : previous_(set_diagnostic_sink(std::move(sink))) {}
  ~ScopedDiagnosticSink() { set_diagnostic_sink(std::move(previous_)); }
  ScopedDiagnosticSink(const ScopedDiagnosticSink&) = delete;
  ScopedDiagnosticSink& operator=(const ScopedDiagnosticSink&) = delete;

 private:
  DiagnosticSink previous_;
};

}  // namespace orvix::assets
