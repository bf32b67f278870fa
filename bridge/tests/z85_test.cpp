/*
 * Checks z85_encode and z85_decode, which map every 4 bytes to 5 characters and back. The tests
 * cover a fixed eight-byte vector, a round trip of all 256 byte values (64 groups, so 320
 * characters) and the all-zero and all-0xFF groups. They also check that lengths not a multiple of
 * 4 or 5, characters outside the alphabet and groups above 2^32-1 are rejected.
 */
#include "bridge/z85.h"

#include <gtest/gtest.h>

namespace orvix::bridge {
namespace {

TEST(Z85, EncodesTheRfcTestVector) {
  const std::string bytes = "\x86\x4F\xD2\x6F\xB5\x59\xF7\x5B";
  const auto text = z85_encode(bytes);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "HelloWorld");
  const auto back = z85_decode("HelloWorld");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, bytes);
}

TEST(Z85, RoundTripsEveryByteValue) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  const auto text = z85_encode(bytes);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->size(), 320u);
  EXPECT_EQ(z85_decode(*text).value(), bytes);
}

TEST(Z85, ExtremeGroups) {
  EXPECT_EQ(z85_encode(std::string(4, '\0')).value(), "00000");
  EXPECT_EQ(z85_encode(std::string(4, '\xFF')).value(), "%nSc0");
}

TEST(Z85, RejectsMalformedInput) {
  struct Case {
    const char* name;
    bool encode;
    std::string input;
  };
  const Case cases[] = {
      {"encode length not a multiple of 4", true, "abc"},
      {"decode length not a multiple of 5", false, "Hell"},
      {"character outside the alphabet", false, "Hell\""},
      {"group above 2^32-1", false, "%nSc1"},
      {"highest digits everywhere", false, "#####"},
  };
  for (const auto& c : cases) {
    // Each case runs only the direction its encode flag names, and either direction must report
    // failure rather than produce output.
    const bool ok = c.encode ? z85_encode(c.input).ok() : z85_decode(c.input).ok();
    EXPECT_FALSE(ok) << c.name;
  }
}

}  // namespace
}  // namespace orvix::bridge
