// Sizes and rectangles in physical pixels, and the conversion from the
// logical (device-independent) sizes of the window record.
#pragma once

#include <cstdint>

#include "host/window/events.h"

namespace orvix::host {

inline constexpr uint32_t kBaseDpi = 96;

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The frame the system adds around a client rectangle for a given style:
// what AdjustWindowRectEx adds on each side.
struct FrameInsets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A DPI of 0 is what some systems answer when they cannot tell; it counts as 96.
double scale_factor_for_dpi(uint32_t dpi);

// round(logical × scale), half away from zero, clamped to the 32-bit range.
int32_t to_physical(double logical, double scale);
PhysicalSize to_physical(LogicalSize size, double scale);
double to_logical(int32_t physical, double scale);

Rect outer_rect(const Rect& client, const FrameInsets& frame);
PhysicalSize outer_size(PhysicalSize inner, const FrameInsets& frame);

}  // namespace orvix::host
