// Shared fixtures: small asset tables and a diagnostics recorder.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "assets/diagnostics.h"

namespace orvix::assets::testing {

struct Diagnostic {
  DiagnosticLevel level;
  std::string message;

  bool operator==(const Diagnostic&) const = default;
};

// Records every diagnostic issued while it lives.
class DiagnosticRecorder {
 public:
  DiagnosticRecorder()
      : sink_([this](DiagnosticLevel level, std::string_view message) {
          std::lock_guard lock(mutex_);
          seen_.push_back({level, std::string(message)});
        }) {}

  std::vector<Diagnostic> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Diagnostic> seen_;
  ScopedDiagnosticSink sink_;
};

inline std::vector<Diagnostic> fallback_notes(std::string_view path,
                                              const std::vector<std::string>& targets) {
  std::vector<Diagnostic> notes;
  for (const std::string& target : targets) {
    notes.push_back({DiagnosticLevel::kDebug,
                     "Asset `" + std::string(path) + "` not found; fallback to " + target});
  }
  return notes;
}

}  // namespace orvix::assets::testing
