#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace orvix {
namespace {

struct Base64Case {
  std::string bytes;
  std::string text;
};

TEST(Base64Test, EncodesAndDecodesRfc4648Vectors) {
  const Base64Case cases[] = {{"", ""},
                              {"f", "Zg=="},
                              {"fo", "Zm8="},
                              {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="},
                              {"foobar", "Zm9vYmFy"},
                              {std::string("\0\xff\xfe", 3), "AP/+"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    const auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded.ok()) << c.text;
    EXPECT_EQ(*decoded, c.bytes);
  }
}

TEST(Base64Test, RejectsMalformedText) {
  for (const char* text : {"Zg=", "Zm9*", "Z===x", "ab=c"}) {
    EXPECT_FALSE(base64_decode(text).ok()) << text;
  }
}

}  // namespace
}  // namespace orvix
