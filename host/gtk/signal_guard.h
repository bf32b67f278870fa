// Signal handlers run inside GTK's and WebKit's C frames, which an exception
// must never cross. A handler's body runs through guarded(): the shell's one
// policy for fatal errors in callbacks (host/shell/callback_guard.h), the
// same as the window's handlers and the Windows shell's: the error is kept,
// and the run loop raises it once the system has returned from the
// dispatch, so it ends the program through the same report and exit code
// as any fatal error.
#pragma once

#include <utility>

#include "host/shell/callback_guard.h"

namespace orvix::host::gtk {

template <typename Result, typename Body>
Result guarded(Result on_error, Body&& body) noexcept {
  return guard(on_error, std::forward<Body>(body));
}

template <typename Body>
void guarded_void(Body&& body) noexcept {
  guard(0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}

}  // namespace orvix::host::gtk
