// The window's light or dark theme. Windows form: decided from the system
// version, the user's setting and high contrast, for the title bar. Linux
// form: decided from the XDG desktop portal's colour scheme and the GTK theme
// name. In both, a window's or the application's own preference comes first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/window/events.h"
#include "platform/form.h"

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

// ---- Linux form: the desktop's signals.

// Where the desktop's colour scheme is read: the portal's Settings interface
// (ReadOne, or Read on portals before version 2, which wraps the value in one
// more variant), with its SettingChanged signal for changes.
inline constexpr std::string_view kPortalBusName = "org.freedesktop.portal.Desktop";
inline constexpr std::string_view kPortalObjectPath = "/org/freedesktop/portal/desktop";
inline constexpr std::string_view kPortalSettingsInterface = "org.freedesktop.portal.Settings";
inline constexpr std::string_view kPortalAppearanceNamespace = "org.freedesktop.appearance";
inline constexpr std::string_view kPortalColorSchemeKey = "color-scheme";

// What the desktop says, each unset when it could not be asked.
struct DesktopThemeSignals {
  // The portal's "color-scheme" (u): 0 no preference, 1 prefer dark,
  // 2 prefer light; any other value counts as 0, as the portal specifies.
  std::optional<uint32_t> portal_color_scheme;
  // GtkSettings' "gtk-theme-name" (e.g. "Adwaita", "Adwaita-dark",
  // "Adwaita:dark").
  std::optional<std::string> gtk_theme_name;
};

// Dark or light when the portal's colour scheme states a preference.
std::optional<Theme> portal_color_scheme_theme(uint32_t color_scheme);

// A dark GTK theme: one whose name has "dark" as a "-"-separated word
// ("Adwaita-dark", "Arc-Dark", "Materia-dark-compact"; not "Arc-Darker",
// whose content is light) or whose variant after ":" is "dark"
// ("Adwaita:dark", as GTK_THEME spells it); ASCII case-insensitive.
bool gtk_theme_name_is_dark(std::string_view name);

// The window's or the application's preference; else the portal's stated
// preference; else the GTK theme name; else light.
Theme decide_desktop_theme(const ThemePreferences& preferred, const DesktopThemeSignals& desktop);

// ---- Either form.

// Everything a shell may have read; a form consults only its own signals
// (platform::PlatformForm::theme_signals).
struct ThemeSignalReadings {
  OsVersion windows_version;
  SystemThemeSignals windows;
  DesktopThemeSignals desktop;
};

Theme decide_theme(const platform::PlatformForm& form, const ThemePreferences& preferred,
                   const ThemeSignalReadings& readings);

}  // namespace orvix::host
