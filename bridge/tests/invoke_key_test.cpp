#include "bridge/invoke_key.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "bridge/z85.h"

namespace orvix::bridge {
namespace {

TEST(InvokeKey, IsTwentyZ85CharactersOfSixteenBytes) {
  const std::string key = make_invoke_key();
  EXPECT_EQ(key.size(), kInvokeKeyLength);
  const auto bytes = z85_decode(key);
  ASSERT_TRUE(bytes.ok()) << key;
  EXPECT_EQ(bytes->size(), kInvokeKeyBytes);
}

TEST(InvokeKey, AFailingRandomSourceIsAnErrorNotAnEnd) {
  auto key = try_make_invoke_key([](void*, size_t) { return false; });
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), "the system random source failed");
}

TEST(InvokeKey, FreshKeysDiffer) {
  std::set<std::string> keys;
  for (int i = 0; i < 64; ++i) keys.insert(make_invoke_key());
  EXPECT_EQ(keys.size(), 64u);
}

TEST(InvokeKey, ToolKeyIsMadeOnceForAllThreads) {
  std::vector<const std::string*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &tool_invoke_key(); });
  }
  for (auto& t : threads) t.join();
  for (const auto* key : seen) {
    EXPECT_EQ(key, &tool_invoke_key());
  }
  EXPECT_EQ(tool_invoke_key().size(), kInvokeKeyLength);
}

TEST(InvokeKey, Comparison) {
  struct Case {
    std::string_view expected, received;
    bool equal;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", true},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrsT", false},
      {"abcdefghijklmnopqrst", "Abcdefghijklmnopqrst", false},
      {"abcdefghijklmnopqrst", "abcdefghij", false},
      {"abcdefghij", "abcdefghijabcdefghij", false},  // repeats of a prefix
      {"abcdefghijklmnopqrst", "", false},
      {"", "", true},
      {"", "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(invoke_keys_equal(c.expected, c.received), c.equal)
        << c.expected << " vs " << c.received;
  }
}

}  // namespace
}  // namespace orvix::bridge
