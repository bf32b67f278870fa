#include "manifest/context_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/thread_name.h"

namespace orvix::manifest {
namespace {

struct Seen {
  size_t stack = 0;
  std::string name;
  unsigned long long id = 0;
};

TEST(ContextThread, RunsTheConstructorOnANamedThreadWithAnExact8MiBStack) {
  const auto outcome = run_on_context_thread<Seen>("generated velmora-shell context creation", [] {
    return Result<Seen>(Seen{current_thread_stack_size(), current_thread_name(), current_thread_id()});
  });
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  ASSERT_TRUE(outcome->ok());
  const Seen& seen = outcome->value();
  EXPECT_EQ(seen.stack, 8388608u);
  EXPECT_EQ(seen.name, "generated velmora-shell context creation");
  EXPECT_NE(seen.id, current_thread_id());
}

TEST(ContextThread, AFailingOrThrowingConstructorIsAFailureNotACrash) {
  const auto failed = run_on_context_thread<int>("t", [] { return Result<int>(Error{"bad value"}); });
  ASSERT_TRUE(failed.ok());
  ASSERT_FALSE(failed->ok());
  EXPECT_EQ(failed->error(), "bad value");

  const auto threw = run_on_context_thread<int>("t", []() -> Result<int> {
    throw std::runtime_error("out of memory");
  });
  ASSERT_TRUE(threw.ok());
  ASSERT_FALSE(threw->ok());
  EXPECT_EQ(threw->error(), "out of memory");
}

TEST(ContextThread, UsesMoreStackThanTheMainThreadCouldGive) {
  // A 4 MiB frame would overflow a 1 MiB main-thread stack.
  const auto outcome = run_on_context_thread<int>("big frame", [] {
    volatile char frame[4 * 1024 * 1024];
    frame[0] = 1;
    frame[sizeof frame - 1] = 2;
    return Result<int>(frame[0] + frame[sizeof frame - 1]);
  });
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->value(), 3);
}

}  // namespace
}  // namespace orvix::manifest
