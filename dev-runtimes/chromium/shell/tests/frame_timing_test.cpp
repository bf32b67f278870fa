#include "dev-runtimes/chromium/shell/frame_timing.h"

#include <gtest/gtest.h>

namespace orvix::chromium::shell {
namespace {

TEST(FrameTiming, LineGivesEachStageInMilliseconds) {
  FrameTiming t;
  t.captured = 1'800'000'000.000;
  t.received = 1'800'000'000.4123;
  t.taken = 1'800'000'000.4127;
  t.decoded = 1'800'000'000.4178;
  t.painted = 1'800'000'000.4197;
  t.previous_ack = 1'800'000'000.2721;
  t.dropped = 2;
  EXPECT_EQ(frame_timing_line(t),
            "browser_to_ui=412.3 wait=0.4 decode=5.1 paint=1.9 ack_to_next=140.2 dropped=2");
  t.previous_ack.reset();
  EXPECT_EQ(frame_timing_line(t),
            "browser_to_ui=412.3 wait=0.4 decode=5.1 paint=1.9 ack_to_next=- dropped=2");
}

TEST(FrameTiming, FileTimesBecomeUnixSeconds) {
  struct Case {
    uint64_t ticks;
    double unix_seconds;
  };
  const Case cases[] = {
      {116'444'736'000'000'000ull, 0.0},  // 1970-01-01
      {116'444'736'010'000'000ull, 1.0},
      // 2026-12-13 23:00:00 UTC and a quarter of a millisecond.
      {134'416'764'000'002'500ull, 1'797'202'800.00025},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(unix_seconds_from_file_time(c.ticks), c.unix_seconds, 1e-6) << c.ticks;
  }
}

}  // namespace
}  // namespace orvix::chromium::shell
