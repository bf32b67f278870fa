// Everything the native window layer needs to create a window, taken from the
// window record once so the Win32 code reads plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/window/geometry.h"
#include "host/window/size_limits.h"
#include "host/window/window_flags.h"

namespace orvix::host {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct IconImage {
  std::span<const uint8_t> rgba;  // straight alpha, rows top to bottom
  uint32_t width = 0;
  uint32_t height = 0;
};

struct WindowParams {
  std::string label;
  std::string title;  // UTF-8
  std::optional<std::string> class_name;
  LogicalSize inner_size{800, 600};
  SizeConstraints constraints;
  // `visible` here is where the window ends up; it is created hidden and
  // shown once set up.
  WindowFlags flags;
  std::optional<Theme> preferred_theme;
  std::optional<Rgb> background;
  bool skip_taskbar = false;
  std::optional<IconImage> icon;  // the small icon; no large icon is ever set
};

}  // namespace orvix::host
