// What the Linux client does when the session or a terminal asks it to end
// (SIGTERM at logout or from kill, SIGHUP when its terminal goes, SIGINT from
// Ctrl+C): it closes its windows the way a user does, so the application
// ends as after a user's close and the web engine writes out what it holds.
#pragma once

#include <cstddef>

namespace orvix::host {

struct EndSignalAction {
  enum class Kind {
    kCloseWindows,  // close every window as its close box does; exit follows
    kEndNow,        // end the process at once with `exit_code`
  };
  Kind kind;
  int exit_code = 0;
};

// `earlier` counts the end signals already taken; `open_windows` the
// windows the application has shown.
EndSignalAction end_signal_action(int signal_number, int earlier, std::size_t open_windows);

}  // namespace orvix::host
