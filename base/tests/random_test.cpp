#include "base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace orvix {
namespace {

TEST(SystemRandom, FillsBuffersAndDoesNotRepeat) {
  std::set<std::array<unsigned char, 16>> seen;
  for (int i = 0; i < 64; ++i) {
    std::array<unsigned char, 16> bytes{};
    ASSERT_TRUE(system_random_bytes(bytes.data(), bytes.size()));
    EXPECT_TRUE(seen.insert(bytes).second);
  }
  EXPECT_NE(system_random_u64(), system_random_u64());
}

}  // namespace
}  // namespace orvix
