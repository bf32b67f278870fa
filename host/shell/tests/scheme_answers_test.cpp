// The open-request table as an engine uses it: requests opened on the main
// thread, answered, withheld or dropped from workers, answers carried back
// through a main-thread queue.
#include "host/shell/scheme_answers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/shell/queued_work.h"

namespace orvix::host {
namespace {

// What became of one engine request. Written on the main thread only; a
// write from elsewhere is a race ThreadSanitizer reports, and a wrong thread
// is recorded besides.
struct Fate {
  std::vector<HttpResponse> answers;
  bool released = false;
  bool off_main_thread = false;
};

class RecordingRequest final : public EngineRequest {
 public:
  RecordingRequest(Fate& fate, std::thread::id main) : fate_(fate), main_(main) {}
  ~RecordingRequest() override {
    note_thread();
    fate_.released = true;
  }
  void answer(const HttpResponse& response) override {
    note_thread();
    fate_.answers.push_back(response);
  }

 private:
  void note_thread() {
    if (std::this_thread::get_id() != main_) fate_.off_main_thread = true;
  }
  Fate& fate_;
  std::thread::id main_;
};

// The main thread's queue as a platform's: any thread posts, the main thread
// runs what was posted.
struct MainQueue {
  QueuedWork work;
  std::atomic<bool> refuse{false};
  MainThreadPost post() {
    return [this](std::function<void()> item) -> Status {
      if (refuse) return Error{"PostMessage failed ; is the messages queue full?"};
      work.push(std::move(item));
      return ok_status();
    };
  }
};

HttpResponse text(std::string body) { return {200, {{"Content-Type", "text/plain"}}, body}; }

// What a handler does with its responder on a worker thread.
enum class Worker { kAnswers, kAnswersTwice, kDrops, kWithholds };

TEST(SchemeAnswersTest, WorkersAnswerButOnlyTheMainThreadTouchesTheEngine) {
  constexpr int kRequests = 200;
  const std::thread::id main = std::this_thread::get_id();
  MainQueue queue;
  auto table = OpenSchemeRequests::create(queue.post());
  std::vector<Fate> fates(kRequests);
  std::vector<std::thread> workers;
  for (int i = 0; i < kRequests; ++i) {
    SchemeResponder respond = table->open(std::make_unique<RecordingRequest>(fates[i], main));
    const auto kind = static_cast<Worker>(i % 4);
    workers.emplace_back([kind, i, respond = std::move(respond)] {
      switch (kind) {
        case Worker::kAnswers:
          EXPECT_TRUE(respond(text(std::to_string(i))).ok());
          break;
        case Worker::kAnswersTwice:
          EXPECT_TRUE(respond(text(std::to_string(i))).ok());
          EXPECT_TRUE(respond(text("again")).ok());
          break;
        case Worker::kDrops:
          break;
        case Worker::kWithholds:
          respond.withhold();
          break;
      }
      // The worker's copy goes with the lambda, on the worker.
    });
    queue.work.run_all();  // the main thread keeps serving while workers run
  }
  for (auto& worker : workers) worker.join();
  queue.work.run_all();
  for (int i = 0; i < kRequests; ++i) {
    const Fate& fate = fates[i];
    SCOPED_TRACE(i);
    EXPECT_FALSE(fate.off_main_thread);
    switch (static_cast<Worker>(i % 4)) {
      case Worker::kAnswers:
      case Worker::kAnswersTwice:
        ASSERT_EQ(fate.answers.size(), 1u);
        EXPECT_EQ(fate.answers[0].body, std::to_string(i));
        EXPECT_TRUE(fate.released);
        break;
      case Worker::kDrops:
        ASSERT_EQ(fate.answers.size(), 1u);
        EXPECT_EQ(fate.answers[0].status, 500);
        EXPECT_EQ(fate.answers[0].body, dropped_request_answer().body);
        EXPECT_TRUE(fate.released);
        break;
      case Worker::kWithholds:
        EXPECT_TRUE(fate.answers.empty());
        EXPECT_FALSE(fate.released);  // waits until the web view goes
        break;
    }
  }
  EXPECT_EQ(table->size(), size_t{kRequests / 4});
  table.reset();
  for (const Fate& fate : fates) {
    EXPECT_TRUE(fate.released);
    EXPECT_FALSE(fate.off_main_thread);
  }
}

// On the main thread nothing waits for the queue; a responder dropped there
// answers at once too.
TEST(SchemeAnswersTest, OnTheMainThreadAnswersAreGivenAtOnce) {
  struct Case {
    const char* name;
    std::function<void(std::optional<SchemeResponder>&)> act;
    int status;
  };
  const Case cases[] = {
      {"answered", [](auto& r) { EXPECT_TRUE((*r)(text("now")).ok()); }, 200},
      {"dropped", [](auto& r) { r.reset(); }, 500},
  };
  for (const Case& c : cases) {
    MainQueue queue;
    auto table = OpenSchemeRequests::create(queue.post());
    Fate fate;
    std::optional<SchemeResponder> respond =
        table->open(std::make_unique<RecordingRequest>(fate, std::this_thread::get_id()));
    c.act(respond);
    ASSERT_EQ(fate.answers.size(), 1u) << c.name;
    EXPECT_EQ(fate.answers[0].status, c.status) << c.name;
    EXPECT_TRUE(fate.released) << c.name;
  }
}

// The main thread's queue refused the answer (its window is gone): the
// worker hears the error, and the request is answered with it on the main
// thread's next turn at the table instead of waiting for ever.
TEST(SchemeAnswersTest, AnAnswerThatCannotBePostedIsSettledWithItsError) {
  MainQueue queue;
  auto table = OpenSchemeRequests::create(queue.post());
  const std::thread::id main = std::this_thread::get_id();
  Fate refused;
  Fate later;
  SchemeResponder respond = table->open(std::make_unique<RecordingRequest>(refused, main));
  queue.refuse = true;
  std::thread worker([respond = std::move(respond)] {
    const Status answered = respond(text("late"));
    ASSERT_FALSE(answered.ok());
    EXPECT_EQ(answered.error(), "PostMessage failed ; is the messages queue full?");
  });
  worker.join();
  EXPECT_TRUE(refused.answers.empty());
  queue.refuse = false;
  SchemeResponder next = table->open(std::make_unique<RecordingRequest>(later, main));
  ASSERT_EQ(refused.answers.size(), 1u);
  EXPECT_EQ(refused.answers[0].status, 500);
  EXPECT_EQ(refused.answers[0].body, "PostMessage failed ; is the messages queue full?");
  EXPECT_FALSE(refused.off_main_thread);
}

}  // namespace
}  // namespace orvix::host
