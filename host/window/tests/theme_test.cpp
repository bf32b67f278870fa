#include "host/window/theme.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

constexpr OsVersion kWin10(uint32_t build) { return {10, 0, build}; }

TEST(DarkModeSupport, ByVersion) {
  const std::pair<OsVersion, bool> cases[] = {
      {kWin10(17762), false}, {kWin10(17763), true}, {kWin10(18362), true}, {kWin10(18986), true},
      {kWin10(22631), true},  {{6, 3, 9600}, false}, {{6, 1, 7601}, false}, {{10, 1, 19045}, false},
  };
  for (const auto& [version, supported] : cases) {
    EXPECT_EQ(dark_mode_supported(version), supported) << version.major << "." << version.build;
  }
}

TEST(DarkModeCalls, ByBuild) {
  struct Case {
    uint32_t build;
    AppDarkModeCall call;
    uint32_t attribute;
  };
  const Case cases[] = {
      {17763, AppDarkModeCall::kAllowDarkModeForApp, 19},
      {18361, AppDarkModeCall::kAllowDarkModeForApp, 19},
      {18362, AppDarkModeCall::kSetPreferredAppMode, 19},
      {18985, AppDarkModeCall::kSetPreferredAppMode, 19},
      {18986, AppDarkModeCall::kSetPreferredAppMode, 20},
      {22631, AppDarkModeCall::kSetPreferredAppMode, 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app_dark_mode_call(c.build), c.call) << c.build;
    EXPECT_EQ(dark_title_bar_attribute(c.build), c.attribute) << c.build;
  }
}

struct ThemeCase {
  const char* name;
  OsVersion version;
  ThemePreferences preferred;
  SystemThemeSignals system;
  Theme expected;
};

TEST(DecideTheme, Table) {
  constexpr auto kDark = Theme::kDark;
  constexpr auto kLight = Theme::kLight;
  const ThemeCase cases[] = {
      {"registry 0 is dark", kWin10(19045), {}, {0u, std::nullopt, false}, kDark},
      {"registry 1 is light", kWin10(19045), {}, {1u, true, false}, kLight},
      {"any other registry value is light", kWin10(19045), {}, {7u, std::nullopt, false}, kLight},
      {"registry wins over the uxtheme answer", kWin10(19045), {}, {1u, true, false}, kLight},
      {"no registry value: uxtheme says dark",
       kWin10(19045),
       {},
       {std::nullopt, true, false},
       kDark},
      {"no registry value: uxtheme says light",
       kWin10(19045),
       {},
       {std::nullopt, false, false},
       kLight},
      {"neither answers: light", kWin10(19045), {}, {}, kLight},
      {"high contrast overrules dark", kWin10(19045), {}, {0u, std::nullopt, true}, kLight},
      {"high contrast unknown: dark stands",
       kWin10(19045),
       {},
       {0u, std::nullopt, std::nullopt},
       kDark},
      {"build 17762 is always light", kWin10(17762), {}, {0u, true, false}, kLight},
      {"build 17763 follows the registry", kWin10(17763), {}, {0u, std::nullopt, false}, kDark},
      {"build 18362", kWin10(18362), {}, {0u, std::nullopt, false}, kDark},
      {"build 18986", kWin10(18986), {}, {std::nullopt, true, false}, kDark},
      {"unsupported system ignores a preference", kWin10(17134), {kDark, kDark}, {}, kLight},
      {"the window's preference first", kWin10(19045), {kLight, kDark}, {0u, true, false}, kLight},
      {"then the application's", kWin10(19045), {std::nullopt, kDark}, {1u, false, false}, kDark},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_theme(c.version, c.preferred, c.system), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvix::host
