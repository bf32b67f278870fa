/*
 * Table-driven tests pin how the theme rules turn an OS version, a window's and an application's
 * preferences and the system's or desktop's signals into light or dark. The Windows cases sit on
 * the build boundaries where dark mode starts, where the uxtheme call changes and where the
 * title-bar attribute changes. The Linux cases cover the portal's colour scheme and the parsing of
 * GTK theme names. The last test feeds one ThemeSignalReadings to both platform forms to show that
 * each form reads only its own fields.
 */
#include "host/window/theme.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

// Builds a 10.0 version so each case varies only the build number; major 10 with minor 0 is the
// only shape dark_mode_supported accepts.
constexpr OsVersion kWin10(uint32_t build) { return {10, 0, build}; }

TEST(DarkModeSupport, ByVersion) {
  // 17762 and 17763 bracket the first supported build; the 6.x and 10.1 entries show that major
  // and minor must be exactly 10 and 0, whatever the build.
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
  // Pairs sit on each side of 18362, where the call switches to kSetPreferredAppMode, and of
  // 18986, where the attribute moves from 19 to 20; the thresholds are independent, so 18362 to
  // 18985 uses the new call with the old attribute.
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
  // Signals are {apps_use_light_theme, should_apps_use_dark_mode, high_contrast_on} and
  // preferences {window, application}. Only a registry value of exactly 0 means dark, uxtheme
  // counts only when the registry value is missing, and an unknown high-contrast state counts as
  // off.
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

TEST(PortalColorScheme, StatedPreferencesOnly) {
  EXPECT_EQ(portal_color_scheme_theme(0), std::nullopt);  // no preference
  EXPECT_EQ(portal_color_scheme_theme(1), Theme::kDark);
  EXPECT_EQ(portal_color_scheme_theme(2), Theme::kLight);
  // Unknown values count as no preference, as the portal specifies.
  EXPECT_EQ(portal_color_scheme_theme(3), std::nullopt);
  // The largest 32-bit value is just another undefined value, not a special case.
  EXPECT_EQ(portal_color_scheme_theme(0xFFFFFFFFu), std::nullopt);
}

// Only a whole "-"-separated word or the ":" variant counts, compared without case: "Arc-Darker",
// "darkness" and "Adwaita-darkish" stay light, "HighContrast-DARK" is dark, and
// "Adwaita-dark:light" is dark because the base name's words are still checked when the variant is
// not dark.
TEST(GtkThemeName, DarkByWordOrVariant) {
  const std::pair<const char*, bool> cases[] = {
      {"Adwaita", false},
      {"Adwaita-dark", true},
      {"Adwaita:dark", true},
      {"Adwaita:light", false},
      {"Yaru-dark", true},
      {"Arc-Dark", true},
      {"Arc-Darker", false},
      {"Materia-dark-compact", true},
      {"Dark", true},
      {"HighContrast", false},
      {"HighContrastInverse", false},
      {"Breeze", false},
      {"Breeze-Dark", true},
      {"darkness", false},
      {"Adwaita-darkish", false},
      {"ADWAITA-DARK", true},
      {"HighContrast-DARK", true},
      {"", false},
      {"-", false},
      {":", false},
      {"Adwaita-dark:light", true},
      {"Nordic-darker", false},
  };
  for (const auto& [name, dark] : cases) {
    EXPECT_EQ(gtk_theme_name_is_dark(name), dark) << name;
  }
}

struct DesktopCase {
  const char* name;
  ThemePreferences preferred;
  DesktopThemeSignals desktop;
  Theme expected;
};

TEST(DecideDesktopTheme, Table) {
  constexpr auto kDark = Theme::kDark;
  constexpr auto kLight = Theme::kLight;
  // Signals are {portal_color_scheme, gtk_theme_name}; a portal 1 or 2 decides outright, while 0
  // or any other value falls through to the GTK name, so 7 with "Adwaita:dark" ends dark.
  const DesktopCase cases[] = {
      {"nothing known", {}, {}, kLight},
      {"portal prefers dark", {}, {1u, "Adwaita"}, kDark},
      {"portal prefers light over a dark GTK theme", {}, {2u, "Adwaita-dark"}, kLight},
      {"no preference falls back to the GTK theme", {}, {0u, "Adwaita-dark"}, kDark},
      {"no preference, light GTK theme", {}, {0u, "Adwaita"}, kLight},
      {"unknown value counts as no preference", {}, {7u, "Adwaita:dark"}, kDark},
      {"no portal, dark GTK theme", {}, {std::nullopt, "Yaru-dark"}, kDark},
      {"no portal, no theme name", {}, {std::nullopt, std::nullopt}, kLight},
      {"window preference wins", {kLight, kDark}, {1u, "Adwaita-dark"}, kLight},
      {"application preference wins", {std::nullopt, kDark}, {2u, "Adwaita"}, kDark},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_desktop_theme(c.preferred, c.desktop), c.expected) << c.name;
  }
}

// The form chooses which signals count; both forms in one table.
TEST(DecideThemeByForm, EachFormReadsItsOwnSignals) {
  ThemeSignalReadings readings;
  readings.windows_version = kWin10(22631);
  readings.windows.apps_use_light_theme = 0;  // Windows says dark
  readings.desktop.portal_color_scheme = 2;   // the desktop says light
  // Windows reads registry 0 on build 22631 and gives dark; Linux reads the portal's 2 and gives
  // light from the same readings.
  EXPECT_EQ(decide_theme(platform::windows_form(), {}, readings), Theme::kDark);
  EXPECT_EQ(decide_theme(platform::linux_form(), {}, readings), Theme::kLight);
  // Windows before 1809 is always light; that rule is the Windows form's alone.
  readings.windows_version = kWin10(17134);
  // The portal now prefers dark, so the version rule alone separates the two forms' answers.
  readings.desktop.portal_color_scheme = 1;
  EXPECT_EQ(decide_theme(platform::windows_form(), {}, readings), Theme::kLight);
  EXPECT_EQ(decide_theme(platform::linux_form(), {}, readings), Theme::kDark);
  // High contrast is a Windows signal; the Linux form does not read it.
  readings.windows.high_contrast_on = true;
  EXPECT_EQ(decide_theme(platform::linux_form(), {}, readings), Theme::kDark);
  // Preferences come first in both.
  const ThemePreferences light{Theme::kLight, std::nullopt};
  // Resetting version and high contrast leaves both forms on dark readings, so the light results
  // below can come only from the window preference.
  readings.windows_version = kWin10(22631);
  readings.windows.high_contrast_on = false;
  EXPECT_EQ(decide_theme(platform::windows_form(), light, readings), Theme::kLight);
  EXPECT_EQ(decide_theme(platform::linux_form(), light, readings), Theme::kLight);
}

}  // namespace
}  // namespace orvix::host
