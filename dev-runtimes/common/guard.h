// Exceptions must not cross a COM call or a window procedure into the
// client's frames. The runtime is a development library: a failure inside it
// is written to standard error and the call answers its failure value.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

namespace orvix::dev_runtimes {

inline void report_failure(const char* what) {
  std::fprintf(stderr, "development runtime: %s\n", what);
  std::fflush(stderr);
}

template <typename Result, typename Body>
Result guarded(Result on_error, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& e) {
    report_failure(e.what());
  } catch (...) {
    report_failure("unknown exception");
  }
  return on_error;
}

}  // namespace orvix::dev_runtimes
