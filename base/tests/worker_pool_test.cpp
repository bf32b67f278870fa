#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "base/latch.h"
#include "base/thread_name.h"

namespace orvix {
namespace {

struct CountCase {
  const char* name;
  std::optional<std::string_view> override_text;
  unsigned logical_processors;
  size_t expected;
};

TEST(WorkerCount, FollowsOverrideOnlyWhenItIsAPositiveInteger) {
  const CountCase cases[] = {
      {"unset uses processors", std::nullopt, 8, 8},
      {"empty uses processors", "", 8, 8},
      {"unknown processor count gives one", std::nullopt, 0, 1},
      {"positive override", "3", 8, 3},
      {"override below processors", "1", 16, 1},
      {"zero is ignored", "0", 4, 4},
      {"negative is ignored", "-2", 4, 4},
      {"trailing junk is ignored", "2x", 4, 4},
      {"leading space is ignored", " 2", 4, 4},
      {"fraction is ignored", "1.5", 4, 4},
      {"huge override is clamped", "100000", 4, kMaxWorkerThreads},
      {"overflowing override is clamped", "99999999999999999999999", 4, kMaxWorkerThreads},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(worker_count(c.override_text, c.logical_processors), c.expected) << c.name;
  }
}

TEST(WorkerPool, RunsEveryTaskSubmittedFromManyThreads) {
  constexpr int kSubmitters = 4;
  constexpr int kTasksEach = 500;
  std::atomic<int> done{0};
  std::promise<void> all_done;
  {
    WorkerPool pool(3);
    std::vector<std::thread> submitters;
    for (int s = 0; s < kSubmitters; ++s) {
      submitters.emplace_back([&] {
        for (int i = 0; i < kTasksEach; ++i) {
          pool.submit([&] {
            if (done.fetch_add(1) + 1 == kSubmitters * kTasksEach) all_done.set_value();
          });
        }
      });
    }
    for (std::thread& t : submitters) t.join();
    all_done.get_future().wait();
  }
  EXPECT_EQ(done.load(), kSubmitters * kTasksEach);
}

TEST(WorkerPool, RunsTasksOnAllWorkersAtOnce) {
  // Each task waits until every worker holds one; with fewer real workers
  // than tasks this would never finish.
  constexpr int kWorkers = 4;
  WorkerPool pool(kWorkers);
  ASSERT_EQ(pool.size(), static_cast<size_t>(kWorkers));
  Latch all_started(kWorkers);
  Latch all_finished(kWorkers);
  for (int i = 0; i < kWorkers; ++i) {
    pool.submit([&] {
      all_started.arrive_and_wait();
      all_finished.count_down();
    });
  }
  all_finished.wait();
}

TEST(WorkerPool, SurvivesATaskThatThrows) {
  WorkerPool pool(1);
  std::promise<void> ran;
  pool.submit([] { throw std::runtime_error("task failed"); });
  pool.submit([&] { ran.set_value(); });
  ran.get_future().wait();
}

// By default the failure is the worker's own fatal-error report on standard
// error: that thread's id, the pool as the place that handled it, the text.
TEST(WorkerPool, AFailingTaskIsReportedOnStandardError) {
  ::testing::internal::CaptureStderr();
  unsigned long long worker_id = 0;
  {
    WorkerPool pool(1);
    std::promise<void> ran;
    pool.submit([&] {
      worker_id = current_thread_id();
      throw std::runtime_error("task failed on purpose");
    });
    pool.submit([&] { ran.set_value(); });
    ran.get_future().wait();
  }
  const std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(text.find("fatal error in thread '"), std::string::npos) << text;
  EXPECT_NE(text.find("(id " + std::to_string(worker_id) + ") at "), std::string::npos) << text;
  EXPECT_NE(worker_id, current_thread_id());
  EXPECT_NE(text.find("base/worker_pool.cpp:"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntask failed on purpose\n"), std::string::npos) << text;
}

TEST(WorkerPool, ThePoolsReportGetsTheErrorOnTheWorker) {
  std::promise<std::pair<std::string, std::thread::id>> reported;
  WorkerPool pool(1, [&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.set_value({e.what(), std::this_thread::get_id()});
    }
  });
  pool.submit([] { throw std::runtime_error("boom"); });
  const auto [text, thread] = reported.get_future().get();
  EXPECT_EQ(text, "boom");
  EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(WorkerPool, FinishesQueuedTasksBeforeShuttingDown) {
  std::atomic<int> done{0};
  {
    WorkerPool pool(1);
    for (int i = 0; i < 100; ++i) pool.submit([&] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 100);
}

TEST(SharedWorkerPool, IsOneStartedPoolForTheProcess) {
  WorkerPool& pool = shared_worker_pool();
  EXPECT_EQ(&pool, &shared_worker_pool());
  EXPECT_GE(pool.size(), 1u);
  std::promise<std::thread::id> ran_on;
  pool.submit([&] { ran_on.set_value(std::this_thread::get_id()); });
  EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace orvix
