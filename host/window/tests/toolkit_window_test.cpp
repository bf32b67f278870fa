/*
 * Checks how size constraints become application-pixel size hints and how application-pixel areas
 * become device pixels, covering rounding, the unset sentinels and clamping to the 32-bit range.
 */
#include "host/window/toolkit_window.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvix::host {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(ToolkitWindowTest, SizeHintsInApplicationPixels) {
  struct Case {
    const char* name;
    SizeConstraints constraints;
    int32_t scale;
    std::optional<ApplicationSizeHint> min;
    std::optional<ApplicationSizeHint> max;
  };
  // Constraints are {min_width, min_height, max_width, max_height}. Physical 1441 at scale 2 is
  // 720.5, rounded up to 721; a set dimension beside an unset one gets -1 for a minimum or kMax
  // for a maximum; ±1e12 clamps to the int32 limits.
  const Case cases[] = {
      {"main window record", {LogicalLength{960}, LogicalLength{640}}, 1, {{960, 640}}, {}},
      {"logical lengths ignore the scale",
       {LogicalLength{960}, LogicalLength{640}},
       2,
       {{960, 640}},
       {}},
      {"fractions round half away",
       {LogicalLength{960.5}, LogicalLength{639.4}},
       1,
       {{961, 639}},
       {}},
      {"physical lengths round up at the scale",
       {PhysicalLength{1441}, PhysicalLength{960}},
       2,
       {{721, 480}},
       {}},
      {"a scale of 0 counts as 1", {PhysicalLength{5}, std::nullopt}, 0, {{5, -1}}, {}},
      {"unset minimum height is the window's own",
       {LogicalLength{100}, std::nullopt},
       1,
       {{100, -1}},
       {}},
      {"nothing set", {}, 1, {}, {}},
      {"maximum only, unset width unbounded",
       {std::nullopt, std::nullopt, std::nullopt, LogicalLength{500}},
       1,
       {},
       {{kMax, 500}}},
      {"huge logical values clamp",
       {LogicalLength{1e12}, LogicalLength{-1e12}},
       1,
       {{kMax, std::numeric_limits<int32_t>::min()}},
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(application_min_size(c.constraints, c.scale), c.min) << c.name;
    EXPECT_EQ(application_max_size(c.constraints, c.scale), c.max) << c.name;
  }
}

TEST(ToolkitWindowTest, DeviceSizeFollowsTheWholeScale) {
  EXPECT_EQ(device_size(1280, 860, 1), (PhysicalSize{1280, 860}));
  EXPECT_EQ(device_size(1280, 860, 2), (PhysicalSize{2560, 1720}));
  EXPECT_EQ(device_size(1280, 860, 0), (PhysicalSize{1280, 860}));
  // kMax times 2 clamps back to kMax rather than overflowing.
  EXPECT_EQ(device_size(kMax, 1, 2), (PhysicalSize{kMax, 2}));
}

}  // namespace
}  // namespace orvix::host
