#include "host/window/theme.h"

namespace orvix::host {

bool dark_mode_supported(const OsVersion& version) {
  return version.major == 10 && version.minor == 0 && version.build > 17762;
}

AppDarkModeCall app_dark_mode_call(uint32_t build) {
  return build >= 18362 ? AppDarkModeCall::kSetPreferredAppMode
                        : AppDarkModeCall::kAllowDarkModeForApp;
}

uint32_t dark_title_bar_attribute(uint32_t build) { return build < 18986 ? 19 : 20; }

namespace {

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

}  // namespace orvix::host
