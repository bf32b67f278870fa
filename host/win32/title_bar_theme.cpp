#include "host/win32/title_bar_theme.h"

#include <dwmapi.h>

#include "base/startup_trace.h"
#include "host/win32/system_api.h"

namespace orvix::host::win32 {

namespace {

// uxtheme's unnamed exports. Looked up only where they have no name: the
// same ordinals named are other functions (Wine's uxtheme), and calling one
// of those as ours crashes.
constexpr WORD kRefreshImmersiveColorPolicyState = 104;
constexpr WORD kShouldAppsUseDarkMode = 132;
constexpr WORD kAllowDarkModeForWindow = 133;
constexpr WORD kSetPreferredAppMode = 135;  // AllowDarkModeForApp before build 18362

constexpr int kAllowDark = 1;

const OsVersion& version() {
  static const OsVersion cached = os_version();
  return cached;
}

}  // namespace

void allow_dark_mode_for_app() {
  if (!dark_mode_supported(version())) return;
  if (app_dark_mode_call(version().build) == AppDarkModeCall::kSetPreferredAppMode) {
    if (auto set_mode = find_unnamed<int(WINAPI*)(int)>(L"uxtheme.dll", kSetPreferredAppMode)) {
      set_mode(kAllowDark);
    }
  } else if (auto allow = find_unnamed<BOOL(WINAPI*)(BOOL)>(L"uxtheme.dll", kSetPreferredAppMode)) {
    allow(TRUE);
  }
  if (auto refresh =
          find_unnamed<void(WINAPI*)()>(L"uxtheme.dll", kRefreshImmersiveColorPolicyState)) {
    refresh();
  }
  startup_mark("dark mode allowed");
}

void allow_dark_mode_for_window(HWND window) {
  if (!dark_mode_supported(version())) return;
  if (auto allow =
          find_unnamed<BOOL(WINAPI*)(HWND, BOOL)>(L"uxtheme.dll", kAllowDarkModeForWindow)) {
    allow(window, TRUE);
  }
}

SystemThemeSignals read_system_theme_signals() {
  SystemThemeSignals signals;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(
          HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS) {
    signals.apps_use_light_theme = value;
  } else if (auto should_use_dark =
                 find_unnamed<bool(WINAPI*)()>(L"uxtheme.dll", kShouldAppsUseDarkMode)) {
    signals.should_apps_use_dark_mode = should_use_dark();
  }
  HIGHCONTRASTA contrast{};
  contrast.cbSize = sizeof contrast;
  if (SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0)) {
    signals.high_contrast_on = (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
  }
  return signals;
}

Theme apply_title_bar_theme(HWND window, const ThemePreferences& preferred) {
  if (!dark_mode_supported(version())) return Theme::kLight;
  const bool needs_system = !preferred.window && !preferred.application;
  const Theme theme = decide_theme(
      version(), preferred, needs_system ? read_system_theme_signals() : SystemThemeSignals{});
  const BOOL dark = theme == Theme::kDark;
  DwmSetWindowAttribute(window, dark_title_bar_attribute(version().build), &dark, sizeof dark);
  return theme;
}

}  // namespace orvix::host::win32
