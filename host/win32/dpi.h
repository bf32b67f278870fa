// DPI awareness and the DPI of monitors and windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "host/window/geometry.h"

namespace orvix::host::win32 {

// Once per process: per-monitor aware v2, else per-monitor, else system aware,
// with whichever of the functions this system has.
void make_process_dpi_aware();

// The effective DPI of the primary monitor, 96 when it cannot be asked.
uint32_t primary_monitor_dpi();

// GetDpiForWindow, else the window's monitor, else the device context; a
// failing GetDC is fatal.
uint32_t window_dpi(HWND window);

// What AdjustWindowRectEx(ForDpi) adds around a client rectangle; nothing when
// the call fails. `dpi` is used where the system can take it.
std::optional<FrameInsets> frame_insets(DWORD style, DWORD ex_style, bool has_menu,
                                        std::optional<uint32_t> dpi);

// GetClientRect as a size; a failure is fatal.
PhysicalSize client_size(HWND window);

}  // namespace orvix::host::win32
