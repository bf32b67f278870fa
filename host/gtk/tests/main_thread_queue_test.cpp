// Work posted from other threads reaches the thread that runs the default
// main context, all of it and in each thread's order; work posted from that
// thread waits for the loop, as a posted message does.
#include "host/gtk/main_thread_queue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace orvix::host::gtk {
namespace {

// Dispatches until `done`; the limit only stops a broken test from hanging.
bool iterate_until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

TEST(MainLoopQueueTest, WorkFromManyThreadsRunsOnTheLoopsThreadInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kItems = 200;
  int wake_ups = 0;
  MainLoopQueue queue([&] { ++wake_ups; });
  const std::thread::id loop_thread = std::this_thread::get_id();
  std::map<int, std::vector<int>> seen;  // touched by the loop's thread only
  int ran = 0;
  std::atomic<int> off_thread{0};
  std::atomic<int> refused{0};

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kItems; ++i) {
        const Status posted = queue.post([&, t, i] {
          if (std::this_thread::get_id() != loop_thread) ++off_thread;
          seen[t].push_back(i);
          ++ran;
        });
        if (!posted) ++refused;
      }
    });
  }
  ASSERT_TRUE(iterate_until([&] { return ran == kThreads * kItems; }))
      << ran << " of " << kThreads * kItems << " ran";
  for (auto& poster : posters) poster.join();

  EXPECT_EQ(refused, 0);
  EXPECT_EQ(off_thread, 0);
  EXPECT_GT(wake_ups, 0);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> expected(kItems);
    for (int i = 0; i < kItems; ++i) expected[i] = i;
    EXPECT_EQ(seen[t], expected) << "thread " << t;
  }
}

TEST(MainLoopQueueTest, WorkPostedOnTheLoopsThreadWaitsForTheLoop) {
  bool ran = false;
  MainLoopQueue queue(nullptr);
  ASSERT_TRUE(queue
                  .post([&] {
                    // Posted from inside work: runs after it, never inside it.
                    ASSERT_TRUE(queue.post([&] { ran = true; }).ok());
                    EXPECT_FALSE(ran);
                  })
                  .ok());
  EXPECT_FALSE(ran);
  EXPECT_TRUE(iterate_until([&] { return ran; }));
}

TEST(MainLoopQueueTest, AQueueGoneBeforeItsWakeUpLeavesNothingToRun) {
  bool ran = false;
  {
    MainLoopQueue queue(nullptr);
    ASSERT_TRUE(queue.post([&] { ran = true; }).ok());
  }
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvix::host::gtk
