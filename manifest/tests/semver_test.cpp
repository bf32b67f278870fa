#include "manifest/semver.h"

#include <gtest/gtest.h>

namespace orvix::manifest {
namespace {

TEST(SemVer, ParsesValidVersions) {
  struct Case {
    const char* text;
    SemVer expected;
  };
  const Case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-rc.1+build.5", {1, 2, 3, "rc.1", "build.5"}},
      {"1.2.3-alpha-1", {1, 2, 3, "alpha-1", ""}},
      {"1.2.3+001", {1, 2, 3, "", "001"}},
  };
  for (const auto& c : cases) {
    const auto v = parse_semver(c.text);
    ASSERT_TRUE(v.ok()) << c.text;
    EXPECT_EQ(*v, c.expected) << c.text;
    EXPECT_EQ(v->to_string(), c.text);
  }
}

TEST(SemVer, RejectsMalformedVersions) {
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.0-", "1.0.0+", "1.0.0-01",
                           "1..0", "v1.0.0", "1.0.0-a..b", "1.0.x", " 1.0.0", "1.0.0 ",
                           "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(text).ok()) << text;
  }
}

}  // namespace
}  // namespace orvix::manifest
