#include "host/window/geometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/window/size_limits.h"

namespace orvix::host {
namespace {

struct ScaleCase {
  double scale;
  LogicalSize logical;
  PhysicalSize physical;
};

TEST(ToPhysical, MainWindowSizesAtCommonScales) {
  const ScaleCase cases[] = {
      {1.0, {1280, 860}, {1280, 860}},  {1.25, {1280, 860}, {1600, 1075}},
      {1.5, {1280, 860}, {1920, 1290}}, {1.75, {1280, 860}, {2240, 1505}},
      {2.0, {1280, 860}, {2560, 1720}}, {1.0, {960, 640}, {960, 640}},
      {1.25, {960, 640}, {1200, 800}},  {1.5, {960, 640}, {1440, 960}},
      {1.75, {960, 640}, {1680, 1120}}, {2.0, {960, 640}, {1920, 1280}},
      {1.25, {801, 603}, {1001, 754}},  // 1001.25 down, 753.75 up
      {1.5, {801, 603}, {1202, 905}},   // 1201.5 and 904.5: halves go away from zero
      {1.75, {802, 6}, {1404, 11}},     // 1403.5 and 10.5
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_physical(c.logical, c.scale), c.physical)
        << c.logical.width << "x" << c.logical.height << " at " << c.scale;
  }
}

TEST(ToPhysical, RoundsNegativeHalvesAwayFromZeroAndClamps) {
  EXPECT_EQ(to_physical(-0.5, 1.0), -1);
  EXPECT_EQ(to_physical(-1.5, 1.0), -2);
  EXPECT_EQ(to_physical(1e12, 1.0), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(to_physical(-1e12, 1.0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(to_physical(std::numeric_limits<double>::quiet_NaN(), 1.0), 0);
}

TEST(ScaleFactor, FromDpi) {
  const std::pair<uint32_t, double> cases[] = {{96, 1.0},   {120, 1.25}, {144, 1.5},
                                               {168, 1.75}, {192, 2.0},  {0, 1.0}};
  for (const auto& [dpi, scale] : cases) EXPECT_DOUBLE_EQ(scale_factor_for_dpi(dpi), scale) << dpi;
}

TEST(ToLogical, InvertsTheScale) { EXPECT_DOUBLE_EQ(to_logical(1920, 1.5), 1280.0); }

TEST(OuterSize, AddsTheFrameOnEverySide) {
  const FrameInsets frame{8, 31, 8, 8};
  EXPECT_EQ(outer_size({1280, 860}, frame), (PhysicalSize{1296, 899}));
  EXPECT_EQ(outer_rect({100, 200, 300, 400}, frame), (Rect{92, 169, 308, 408}));
}

struct TrackCase {
  const char* name;
  SizeConstraints constraints;
  double scale;
  std::optional<PhysicalSize> min;
};

TEST(MinTrackSize, FromConstraints) {
  const PhysicalSize system{136, 39};
  const TrackCase cases[] = {
      {"main window at 100%", {LogicalLength{960}, LogicalLength{640}}, 1.0, {{960, 640}}},
      {"main window at 125%", {LogicalLength{960}, LogicalLength{640}}, 1.25, {{1200, 800}}},
      {"main window at 150%", {LogicalLength{960}, LogicalLength{640}}, 1.5, {{1440, 960}}},
      {"main window at 200%", {LogicalLength{960}, LogicalLength{640}}, 2.0, {{1920, 1280}}},
      {"physical lengths ignore the scale",
       {PhysicalLength{500}, PhysicalLength{400}},
       2.0,
       {{500, 400}}},
      {"only a height: the system's width", {std::nullopt, LogicalLength{300}}, 1.5, {{136, 450}}},
      {"only a width: the system's height", {LogicalLength{300}, std::nullopt}, 1.0, {{300, 39}}},
      {"nothing set: the system decides", {}, 1.5, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(min_track_client_size(c.constraints, c.scale, system), c.min) << c.name;
  }
}

TEST(MaxTrackSize, OnlyMaximaCount) {
  const SizeConstraints only_min{LogicalLength{960}, LogicalLength{640}};
  EXPECT_EQ(max_track_client_size(only_min, 1.0, {4000, 3000}), std::nullopt);
  SizeConstraints with_max = only_min;
  with_max.max_width = LogicalLength{1000};
  EXPECT_EQ(max_track_client_size(with_max, 1.5, {4000, 3000}), (PhysicalSize{1500, 3000}));
}

}  // namespace
}  // namespace orvix::host
