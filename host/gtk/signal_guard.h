// Signal handlers run inside GTK's and WebKit's C frames, which an exception
// must never cross. A handler's body runs through guarded(): a fatal error is
// reported as every thread reports it and ends the process with the fatal
// exit code, as an error escaping the run loop would.
#pragma once

#include <cstdlib>
#include <exception>
#include <utility>

#include "base/fatal.h"

namespace orvix::host::gtk {

[[noreturn]] void end_with_fatal(std::exception_ptr error, SourceLocation where);

template <typename Result, typename Body>
Result guarded(Result, Body&& body, SourceLocation where = SourceLocation::current()) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    end_with_fatal(std::current_exception(), where);
  }
}

template <typename Body>
void guarded_void(Body&& body, SourceLocation where = SourceLocation::current()) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    end_with_fatal(std::current_exception(), where);
  }
}

}  // namespace orvix::host::gtk
