#include "host/window/end_signal.h"

namespace orvix::host {

EndSignalAction end_signal_action(int signal_number, int earlier, std::size_t open_windows) {
  using Kind = EndSignalAction::Kind;
  // Asked again while the close is under way (a second Ctrl+C): the user
  // insists, and the process ends as the signal's default would end it.
  if (earlier > 0) return {Kind::kEndNow, 128 + signal_number};
  // Before the first window (or after the last) there is nothing to write
  // out and nothing for a user to close: the end is a clean one.
  if (open_windows == 0) return {Kind::kEndNow, 0};
  return {Kind::kCloseWindows, 0};
}

}  // namespace orvix::host
