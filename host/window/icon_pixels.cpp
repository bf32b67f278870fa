#include "host/window/icon_pixels.h"

#include <string>

namespace orvix::host {

Result<IconBitmaps> icon_bitmaps_from_rgba(std::span<const uint8_t> rgba, uint32_t width,
                                           uint32_t height) {
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels == 0 || rgba.size() != pixels * 4) {
    return Error{"icon of " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                 std::to_string(pixels * 4) + " RGBA bytes, got " + std::to_string(rgba.size())};
  }
  IconBitmaps icon{width, height, std::vector<uint8_t>(rgba.size()), std::vector<uint8_t>(pixels)};
  for (uint64_t i = 0; i < pixels; ++i) {
    const uint8_t* in = &rgba[i * 4];
    uint8_t* out = &icon.bgra[i * 4];
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = in[3];
    icon.mask[i] = static_cast<uint8_t>(in[3] + 1);
  }
  return icon;
}

}  // namespace orvix::host
