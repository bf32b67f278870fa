#include "host/window/icon_pixels.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

TEST(IconBitmaps, SwapsRedAndBlueAndMasksByAlpha) {
  // Two pixels: opaque orange and a fully transparent one.
  const std::vector<uint8_t> rgba = {0xFF, 0x80, 0x10, 0xFF, 0x01, 0x02, 0x03, 0x00};
  const auto icon = icon_bitmaps_from_rgba(rgba, 2, 1);
  ASSERT_TRUE(icon.ok()) << icon.error();
  EXPECT_EQ(icon->bgra, (std::vector<uint8_t>{0x10, 0x80, 0xFF, 0xFF, 0x03, 0x02, 0x01, 0x00}));
  // alpha 255 wraps to 0, alpha 0 becomes 1
  EXPECT_EQ(icon->mask, (std::vector<uint8_t>{0x00, 0x01}));
}

TEST(IconBitmaps, SixteenBySixteen) {
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i);
  const auto icon = icon_bitmaps_from_rgba(rgba, 16, 16);
  ASSERT_TRUE(icon.ok());
  EXPECT_EQ(icon->bgra.size(), 1024u);
  EXPECT_EQ(icon->mask.size(), 256u);
  EXPECT_EQ(icon->bgra[1020], rgba[1022]);
  EXPECT_EQ(icon->mask[255], static_cast<uint8_t>(rgba[1023] + 1));
}

TEST(IconBitmaps, RejectsAWrongByteCount) {
  const std::pair<size_t, uint32_t> cases[] = {{1023, 16}, {1028, 16}, {0, 0}};
  for (const auto& [bytes, side] : cases) {
    const std::vector<uint8_t> rgba(bytes);
    const auto icon = icon_bitmaps_from_rgba(rgba, side, side);
    EXPECT_FALSE(icon.ok()) << bytes;
  }
}

}  // namespace
}  // namespace orvix::host
