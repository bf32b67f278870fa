#include "host/loader/versions.h"

#include <gtest/gtest.h>

namespace orvix::host::loader {
namespace {

TEST(Versions, ParsesFourNumbersAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<BrowserVersion> expected;
  };
  const Case cases[] = {
      {"143.0.3650.58", BrowserVersion{{143, 0, 3650, 58}}},
      {"86.0.616.0", BrowserVersion{{86, 0, 616, 0}}},
      {"0.0.0.0", BrowserVersion{{0, 0, 0, 0}}},
      {"4294967295.0.0.1", BrowserVersion{{4294967295u, 0, 0, 1}}},
      {"007.1.2.3", BrowserVersion{{7, 1, 2, 3}}},
      {"", std::nullopt},
      {"143", std::nullopt},
      {"143.0.3650", std::nullopt},
      {"143.0.3650.58.1", std::nullopt},
      {"143.0.3650.58 beta", std::nullopt},
      {" 143.0.3650.58", std::nullopt},
      {"143.0.3650.58\\", std::nullopt},
      {"143..3650.58", std::nullopt},
      {"143.0.3650.", std::nullopt},
      {"+143.0.3650.58", std::nullopt},
      {"-1.0.0.0", std::nullopt},
      {"4294967296.0.0.0", std::nullopt},
      {"a.b.c.d", std::nullopt},
      {"143.0.3650.58a", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_version(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(Versions, FormatsWhatItParses) {
  for (const char* text : {"143.0.3650.58", "86.0.616.0", "0.0.0.0", "4294967295.1.2.3"}) {
    auto version = parse_version(text);
    ASSERT_TRUE(version) << text;
    EXPECT_EQ(format_version(*version), text);
  }
}

TEST(Versions, ComparesLikeCompareBrowserVersions) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"143.0.3650.58", "143.0.3650.58", 0},
      {"143.0.3650.58", "143.0.3650.59", -1},
      {"143.0.3650.59", "143.0.3650.58", 1},
      // Numbers, not text: 10 is newer than 9.
      {"10.0.0.0", "9.0.0.0", 1},
      {"86.0.616.0", "86.0.1000.0", -1},
      {"143.1.0.0", "143.0.9999.9999", 1},
      // The version text's channel name is ignored.
      {"143.0.3650.58 beta", "143.0.3650.58", 0},
      {"144.0.1.0 canary", "143.0.3650.58 dev", 1},
      {"143.0.3650", "143.0.3650.58", std::nullopt},
      {"143.0.3650.58", "", std::nullopt},
      {"beta", "143.0.3650.58", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_browser_versions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(Versions, TheMinimumIsTheFirstRuntimeWithTheInterfaces) {
  EXPECT_EQ(format_version(kMinimumRuntimeVersion), "86.0.616.0");
  EXPECT_LT(*parse_version("86.0.615.99"), kMinimumRuntimeVersion);
  EXPECT_FALSE(*parse_version("86.0.616.0") < kMinimumRuntimeVersion);
}

}  // namespace
}  // namespace orvix::host::loader
