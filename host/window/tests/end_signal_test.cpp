// What an end signal does, by what came before it.
#include <gtest/gtest.h>

#include "host/window/end_signal.h"

namespace orvix::host {
namespace {

using Kind = EndSignalAction::Kind;

// Their numbers on Linux; this test is built for Windows too, which has no
// SIGHUP.
constexpr int kHangUp = 1, kInterrupt = 2, kTerminate = 15;

TEST(EndSignal, ClosesWindowsFirstAndEndsAtOnceWhenAskedAgain) {
  struct Case {
    int signal;
    int earlier;
    std::size_t windows;
    Kind kind;
    int code;
  };
  const Case cases[] = {
      {kTerminate, 0, 1, Kind::kCloseWindows, 0},
      {kHangUp, 0, 1, Kind::kCloseWindows, 0},
      {kInterrupt, 0, 2, Kind::kCloseWindows, 0},
      // Start-up before the window, or the last window already gone.
      {kTerminate, 0, 0, Kind::kEndNow, 0},
      // A second signal while the close is on its way: the default's code.
      {kInterrupt, 1, 1, Kind::kEndNow, 130},
      {kTerminate, 1, 1, Kind::kEndNow, 143},
      {kHangUp, 3, 0, Kind::kEndNow, 129},
  };
  for (const Case& c : cases) {
    const EndSignalAction action = end_signal_action(c.signal, c.earlier, c.windows);
    EXPECT_EQ(action.kind, c.kind) << c.signal << " after " << c.earlier << ", " << c.windows;
    EXPECT_EQ(action.exit_code, c.code) << c.signal << " after " << c.earlier;
  }
}

}  // namespace
}  // namespace orvix::host
