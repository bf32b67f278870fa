#include "dev-runtimes/chromium/shell/frame_pipeline.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace orvix::chromium::shell {
namespace {

ScreencastFrame frame(int id) {
  ScreencastFrame f;
  f.ack_id = id;
  f.image = "frame " + std::to_string(id);
  return f;
}

TEST(FramePipeline, AnIdleWindowTakesTheFrameAndAcknowledgesItWhenTaken) {
  FramePipeline pipeline;
  const auto arrival = pipeline.arrive(frame(1));
  EXPECT_TRUE(arrival.schedule_take);
  EXPECT_TRUE(arrival.acks.empty());  // acknowledged by the taker, not before
  const auto taken = pipeline.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->ack_id, 1);
  EXPECT_EQ(taken->image, "frame 1");
  EXPECT_FALSE(pipeline.done());
  EXPECT_EQ(pipeline.dropped(), 0u);
}

// While the window decodes, frames keep arriving; only the newest is
// painted next, and every stale one is acknowledged as soon as it is
// overtaken, so the browser is never held back by frames nobody will paint.
TEST(FramePipeline, TheNewestWaitingFrameWinsAndStaleOnesAreAcknowledged) {
  FramePipeline pipeline;
  ASSERT_TRUE(pipeline.arrive(frame(1)).schedule_take);
  ASSERT_TRUE(pipeline.take());  // decoding 1

  auto second = pipeline.arrive(frame(2));
  EXPECT_FALSE(second.schedule_take);  // busy: no second take in the queue
  EXPECT_TRUE(second.acks.empty());    // waiting, not yet acknowledged
  auto third = pipeline.arrive(frame(3));
  EXPECT_FALSE(third.schedule_take);
  EXPECT_EQ(third.acks, std::vector<int>{2});
  auto fourth = pipeline.arrive(frame(4));
  EXPECT_EQ(fourth.acks, std::vector<int>{3});

  EXPECT_TRUE(pipeline.done());  // 4 waits: take again
  const auto taken = pipeline.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->image, "frame 4");
  EXPECT_FALSE(pipeline.done());
  EXPECT_EQ(pipeline.dropped(), 2u);
}

TEST(FramePipeline, ANewFrameAfterTheWindowWentIdleSchedulesATakeAgain) {
  FramePipeline pipeline;
  ASSERT_TRUE(pipeline.arrive(frame(1)).schedule_take);
  // The scheduled take finds the frame; a second arrival meanwhile only waits.
  EXPECT_FALSE(pipeline.arrive(frame(2)).schedule_take);
  ASSERT_EQ(pipeline.take()->ack_id, 2);
  EXPECT_EQ(pipeline.dropped(), 1u);
  EXPECT_FALSE(pipeline.done());
  EXPECT_TRUE(pipeline.arrive(frame(3)).schedule_take);
  EXPECT_EQ(pipeline.take()->ack_id, 3);
  EXPECT_FALSE(pipeline.done());
  // A take with nothing waiting leaves the window idle.
  EXPECT_FALSE(pipeline.take());
  EXPECT_TRUE(pipeline.arrive(frame(4)).schedule_take);
}

// Whatever the order of arrivals and the window's work, every frame is
// acknowledged exactly once (an unacknowledged one would stall the browser
// for good once three were lost), painted frames come in arrival order, and
// the last frame is always painted.
TEST(FramePipeline, EveryFrameIsAcknowledgedExactlyOnceInAnyInterleaving) {
  // 'a': a frame arrives; 't': a scheduled take runs (decode, paint, done).
  const std::string scripts[] = {"atatat", "aaat", "aatat", "aaaaataaat", "ataaatat", "aaaat"};
  for (const auto& script : scripts) {
    FramePipeline pipeline;
    std::map<int, int> acks;
    int next = 1, takes_scheduled = 0, last_painted = 0;
    for (char step : script) {
      if (step == 'a') {
        const auto arrival = pipeline.arrive(frame(next++));
        for (int id : arrival.acks) ++acks[id];
        takes_scheduled += arrival.schedule_take;
      } else if (takes_scheduled > 0) {
        --takes_scheduled;
        if (auto taken = pipeline.take()) {
          ++acks[taken->ack_id];
          EXPECT_GT(taken->ack_id, last_painted) << script;
          last_painted = taken->ack_id;
          takes_scheduled += pipeline.done();
        }
      }
    }
    // The queue drains: every scheduled take runs.
    while (takes_scheduled-- > 0) {
      if (auto taken = pipeline.take()) {
        ++acks[taken->ack_id];
        takes_scheduled += pipeline.done();
      }
    }
    for (int id = 1; id < next; ++id) EXPECT_EQ(acks[id], 1) << script << " frame " << id;
    // Nothing is left waiting: the newest frame is on the screen.
    EXPECT_EQ(last_painted, next - 1) << script;
  }
}

}  // namespace
}  // namespace orvix::chromium::shell
