/*
 * Implements the theme rules: Windows build thresholds, a Windows decision from preferences and
 * system signals, GTK theme name parsing, a Linux decision from portal and GTK signals, and a
 * dispatcher that picks one by platform form. Both decisions take the window preference, then the
 * application's, then the system's answer. On Windows an unsupported version returns light before
 * any preference is read.
 */
#include "host/window/theme.h"

#include "base/text.h"

namespace orvix::host {

bool dark_mode_supported(const OsVersion& version) {
  // build > 17762 means 17763 and later; any version other than 10.0 is unsupported.
  return version.major == 10 && version.minor == 0 && version.build > 17762;
}

AppDarkModeCall app_dark_mode_call(uint32_t build) {
  return build >= 18362 ? AppDarkModeCall::kSetPreferredAppMode
                        : AppDarkModeCall::kAllowDarkModeForApp;
}

uint32_t dark_title_bar_attribute(uint32_t build) { return build < 18986 ? 19 : 20; }

namespace {

// The registry value decides when present (0 dark, anything else light); uxtheme is asked only
// without it, and with neither the answer is light.
Theme system_theme(const SystemThemeSignals& system) {
  if (system.apps_use_light_theme) {
    return *system.apps_use_light_theme == 0 ? Theme::kDark : Theme::kLight;
  }
  if (system.should_apps_use_dark_mode) {
    return *system.should_apps_use_dark_mode ? Theme::kDark : Theme::kLight;
  }
  return Theme::kLight;
}

}  // namespace

Theme decide_theme(const OsVersion& version, const ThemePreferences& preferred,
                   const SystemThemeSignals& system) {
  if (!dark_mode_supported(version)) return Theme::kLight;
  if (preferred.window) return *preferred.window;
  if (preferred.application) return *preferred.application;
  const Theme theme = system_theme(system);
  // Dark title bars are unreadable with high-contrast colours.
  if (theme == Theme::kDark && system.high_contrast_on.value_or(false)) return Theme::kLight;
  return theme;
}

namespace {

bool equals_icase(std::string_view a, std::string_view b) {
  // Equal lengths plus a case-insensitive prefix match amount to a whole-string match.
  return a.size() == b.size() && starts_with_icase(a, b);
}

}  // namespace

std::optional<Theme> portal_color_scheme_theme(uint32_t color_scheme) {
  switch (color_scheme) {
    case 1:
      return Theme::kDark;
    case 2:
      return Theme::kLight;
    default:
      return std::nullopt;  // 0, no preference, and every value not yet defined
  }
}

bool gtk_theme_name_is_dark(std::string_view name) {
  // Only the first ":" splits: its variant is tested, then the part before it is searched word by
  // word, so "Adwaita-dark:light" is still dark.
  const size_t colon = name.find(':');
  if (colon != std::string_view::npos) {
    if (equals_icase(name.substr(colon + 1), "dark")) return true;
    name = name.substr(0, colon);
  }
  size_t start = 0;
  // The <= lets the loop test the empty word after a trailing "-"; start moves past each "-"
  // found, so the loop ends once start exceeds the size.
  while (start <= name.size()) {
    size_t end = name.find('-', start);
    if (end == std::string_view::npos) end = name.size();
    if (equals_icase(name.substr(start, end - start), "dark")) return true;
    start = end + 1;
  }
  return false;
}

Theme decide_desktop_theme(const ThemePreferences& preferred, const DesktopThemeSignals& desktop) {
  if (preferred.window) return *preferred.window;
  if (preferred.application) return *preferred.application;
  if (desktop.portal_color_scheme) {
    // A portal 0 or any undefined value gives nullopt and falls through to the GTK name.
    if (const auto stated = portal_color_scheme_theme(*desktop.portal_color_scheme)) return *stated;
  }
  if (desktop.gtk_theme_name && gtk_theme_name_is_dark(*desktop.gtk_theme_name)) {
    return Theme::kDark;
  }
  return Theme::kLight;
}

Theme decide_theme(const platform::PlatformForm& form, const ThemePreferences& preferred,
                   const ThemeSignalReadings& readings) {
  switch (form.theme_signals) {
    case platform::ThemeSignals::kWindowsPersonalize:
      return decide_theme(readings.windows_version, preferred, readings.windows);
    case platform::ThemeSignals::kDesktopPortal:
      return decide_desktop_theme(preferred, readings.desktop);
  }
  // Reached only for a theme_signals value outside the two handled enumerators.
  return Theme::kLight;
}

}  // namespace orvix::host
