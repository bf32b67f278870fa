// The bitmaps CreateIcon wants, made from straight RGBA pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

namespace orvix::host {

struct IconBitmaps {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgra;  // 4 bytes a pixel, rows top to bottom
  std::vector<uint8_t> mask;  // 1 byte a pixel: (alpha + 1) mod 256
};

// Fails when the byte count is not width × height × 4.
Result<IconBitmaps> icon_bitmaps_from_rgba(std::span<const uint8_t> rgba, uint32_t width,
                                           uint32_t height);

}  // namespace orvix::host
