// The system's dark mode for the process, and each window's title bar.
#pragma once

#include <windows.h>

#include "host/window/theme.h"

namespace orvix::host::win32 {

// Once, when the run loop is created: lets the process use dark mode where the
// system supports it.
void allow_dark_mode_for_app();

// Creation step: lets this window's non-client area turn dark.
void allow_dark_mode_for_window(HWND window);

// The user's setting, through the registry and uxtheme, and high contrast.
SystemThemeSignals read_system_theme_signals();

// Decides the theme for a window (with its and the application's preference)
// and sets the title bar accordingly. Failures leave the title bar as it is.
Theme apply_title_bar_theme(HWND window, const ThemePreferences& preferred);

}  // namespace orvix::host::win32
