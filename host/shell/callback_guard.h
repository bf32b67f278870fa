// Fatal errors must not unwind through the system's frames: every window
// procedure, COM callback and signal handler runs its body through guard(),
// which keeps the error; the run loop raises it again once the system has
// returned from the dispatch.
#pragma once

#include <exception>
#include <utility>

namespace orvix::host {

void keep_fatal(std::exception_ptr error);
// Throws the kept error on the calling thread, if any.
void rethrow_kept_fatal();
bool has_kept_fatal();

template <typename Result, typename Body>
Result guard(Result on_error, Body&& body) noexcept {
  if (has_kept_fatal()) return on_error;  // the loop is about to end; do nothing more
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    keep_fatal(std::current_exception());
    return on_error;
  }
}

}  // namespace orvix::host
