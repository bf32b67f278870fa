// The default window icon: 16x16 RGBA pixels, the same image as the first
// entry of the executable's icon group, stored once in read-only data.
#pragma once

#include <cstdint>
#include <span>

namespace orvix::manifest {

inline constexpr int kDefaultIconSize = 16;

extern const unsigned char kDefaultWindowIconRgba[kDefaultIconSize * kDefaultIconSize * 4];

inline std::span<const uint8_t> default_window_icon() {
  return {reinterpret_cast<const uint8_t*>(kDefaultWindowIconRgba),
          sizeof kDefaultWindowIconRgba};
}

}  // namespace orvix::manifest
