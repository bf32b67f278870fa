// The application's icon at the sizes a desktop shows for a window, rendered
// from the same artwork as the executable's icons at build time.
#pragma once

#include <cstdint>
#include <span>

namespace orvix::resources {

struct WindowIcon {
  uint32_t side = 0;                    // square, side × side pixels
  const unsigned char* rgba = nullptr;  // side × side × 4 bytes
};

// Smallest first.
std::span<const WindowIcon> window_icons();

}  // namespace orvix::resources
