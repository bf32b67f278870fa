// The title bar's light or dark theme, decided from the system version, the
// user's setting and high contrast.
#pragma once

#include <cstdint>
#include <optional>

#include "host/window/events.h"

namespace orvix::host {

struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

// Windows 10 1809 (build 17763) and later, Windows 11 included (it reports 10.0).
bool dark_mode_supported(const OsVersion& version);

// uxtheme ordinal 135 changed meaning in build 18362.
enum class AppDarkModeCall { kAllowDarkModeForApp, kSetPreferredAppMode };
AppDarkModeCall app_dark_mode_call(uint32_t build);

// DWM attribute that darkens the title bar: 19 before build 18986, 20 after.
uint32_t dark_title_bar_attribute(uint32_t build);

// What the system says, each unset when it could not be asked.
struct SystemThemeSignals {
  std::optional<uint32_t> apps_use_light_theme;   // registry DWORD
  std::optional<bool> should_apps_use_dark_mode;  // uxtheme ordinal 132
  std::optional<bool> high_contrast_on;           // SPI_GETHIGHCONTRAST
};

struct ThemePreferences {
  std::optional<Theme> window;
  std::optional<Theme> application;
};

Theme decide_theme(const OsVersion& version, const ThemePreferences& preferred,
                   const SystemThemeSignals& system);

}  // namespace orvix::host
