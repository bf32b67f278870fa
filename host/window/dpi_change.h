// What a window does when the system tells it that its DPI changed
// (WM_DPICHANGED): the new scale, the new client size and where the window
// goes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/window/geometry.h"

namespace orvix::host {

struct DpiChangeInput {
  double old_scale = 1.0;
  uint32_t new_dpi = kBaseDpi;  // LOWORD(wParam)
  bool maximized = false;
  bool fullscreen = false;
  PhysicalSize old_client;
  // SPI_GETDRAGFULLWINDOWS; false also when the call failed.
  bool drag_full_windows = true;
};

struct DpiChangeDecision {
  bool ignore = false;  // same scale as before: nothing happens at all
  double new_scale = 1.0;
  PhysicalSize new_client;
};

DpiChangeDecision decide_dpi_change(const DpiChangeInput& input);

// The scale a DPI change brings, or unset when it repeats `old_scale`: then
// nothing happens at all, and the window is not even read.
std::optional<double> changed_scale(double old_scale, uint32_t new_dpi);

// Windows 11 (build 22000 on) places the window itself; earlier builds need
// the placement computed by window_rect_after_dpi_change.
bool system_places_window_on_dpi_change(uint32_t build);

struct DpiPlacementInput {
  Rect suggested;  // lParam of WM_DPICHANGED
  // The frame for the new DPI; unset when computing it failed.
  std::optional<FrameInsets> frame;
  PhysicalSize new_client;
  // Set while the user drags the window (between WM_ENTERSIZEMOVE and
  // WM_EXITSIZEMOVE): the cursor's screen position.
  std::optional<PhysicalPosition> dragging_cursor;
};

// Windows 10: the suggested position with the new client size, keeping the
// cursor at the same relative place of the title bar while dragging.
Rect window_rect_after_dpi_change(const DpiPlacementInput& input);

struct MonitorArea {
  uintptr_t id = 0;
  Rect rect;
};

// The monitor MonitorFromRect(rect, MONITOR_DEFAULTTONULL) finds, if any.
using MonitorLookup = std::function<std::optional<MonitorArea>(const Rect&)>;

// Moves the rectangle one pixel at a time towards the window's own monitor
// until the system sees it there, at most (width + height of that monitor)
// steps; only across the shared edge of two adjacent monitors.
Rect nudge_onto_monitor(Rect rect, const MonitorArea& target, const MonitorLookup& monitor_at);

}  // namespace orvix::host
