#include "host/window/dpi_change.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvix::host {
namespace {

struct DecisionCase {
  const char* name;
  DpiChangeInput input;
  DpiChangeDecision expected;
};

TEST(DecideDpiChange, Windows10Table) {
  const DecisionCase cases[] = {
      {"100% to 150% with live drag grows the client",
       {.old_scale = 1.0, .new_dpi = 144, .old_client = {1280, 860}},
       {false, 1.5, {1920, 1290}}},
      {"150% to 100% shrinks it back",
       {.old_scale = 1.5, .new_dpi = 96, .old_client = {1920, 1290}},
       {false, 1.0, {1280, 860}}},
      {"125% to 175% rounds half away from zero",
       {.old_scale = 1.25, .new_dpi = 168, .old_client = {1001, 751}},
       {false, 1.75, {1401, 1051}}},
      {"without live drag the physical size stays",
       {.old_scale = 1.0, .new_dpi = 144, .old_client = {1280, 860}, .drag_full_windows = false},
       {false, 1.5, {1280, 860}}},
      {"maximized keeps its size",
       {.old_scale = 1.0, .new_dpi = 144, .maximized = true, .old_client = {1920, 1017}},
       {false, 1.5, {1920, 1017}}},
      {"full screen keeps its size",
       {.old_scale = 1.0, .new_dpi = 192, .fullscreen = true, .old_client = {1920, 1080}},
       {false, 2.0, {1920, 1080}}},
      {"the same scale again changes nothing",
       {.old_scale = 1.5, .new_dpi = 144, .old_client = {1000, 700}},
       {true, 1.5, {1000, 700}}},
  };
  for (const auto& c : cases) {
    const DpiChangeDecision d = decide_dpi_change(c.input);
    EXPECT_EQ(d.ignore, c.expected.ignore) << c.name;
    EXPECT_DOUBLE_EQ(d.new_scale, c.expected.new_scale) << c.name;
    EXPECT_EQ(d.new_client, c.expected.new_client) << c.name;
  }
}

TEST(DpiPlacement, Windows11TakesTheSuggestedRectangle) {
  const std::pair<uint32_t, bool> cases[] = {
      {19045, false}, {21999, false}, {22000, true}, {26100, true}};
  for (const auto& [build, system] : cases) {
    EXPECT_EQ(system_places_window_on_dpi_change(build), system) << build;
  }
}

struct PlacementCase {
  const char* name;
  DpiPlacementInput input;
  Rect expected;
};

TEST(DpiPlacement, Windows10Table) {
  const FrameInsets frame{12, 46, 12, 12};  // a 150% frame
  const Rect suggested{2000, 100, 2000 + 1944, 100 + 1348};
  const PlacementCase cases[] = {
      {"not dragging: the suggested corner with the new client size",
       {suggested, frame, {1920, 1290}, std::nullopt},
       {2000, 100, 3944, 1448}},
      {"no frame known: the client starts at the suggested corner",
       {suggested, std::nullopt, {1920, 1290}, std::nullopt},
       {2000, 100, 3920, 1390}},
      {"dragging: the cursor keeps its place along the title bar",
       // The cursor is at a quarter of the suggested width (486 of 1944).
       {suggested, frame, {1920, 1290}, PhysicalPosition{2486, 120}},
       {2486 - 486, 100, 2486 - 486 + 1944, 1448}},
      {"dragging with a client that did not grow",
       // Ratio 0.5 of 1944 → 972 from the cursor; the width is 1296 + 24.
       {suggested, frame, {1296, 860}, PhysicalPosition{2972, 120}},
       {2972 - 660, 100, 2972 - 660 + 1320, 100 + 918}},
      {"a cursor left of the rectangle",
       {suggested, frame, {1920, 1290}, PhysicalPosition{1800, 120}},
       // ratio = -200/1944; trunc(-0.1028... × 1944) = -200
       {2000, 100, 3944, 1448}},
      {"an empty suggested rectangle skips the cursor rule",
       {Rect{50, 60, 50, 60}, frame, {100, 100}, PhysicalPosition{70, 70}},
       {50, 60, 174, 218}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_rect_after_dpi_change(c.input), c.expected) << c.name;
  }
}

// Two monitors side by side or stacked; the window belongs to `target`.
struct NudgeCase {
  const char* name;
  MonitorArea target;
  MonitorArea other;
  Rect start;
  Rect expected;
  int max_lookups;
};

TEST(NudgeOntoMonitor, EachDirection) {
  const MonitorArea left{1, {0, 0, 1920, 1080}};
  const MonitorArea right{2, {1920, 0, 3840, 1080}};
  const MonitorArea top{3, {0, -1080, 1920, 0}};
  const MonitorArea bottom{1, {0, 0, 1920, 1080}};
  const NudgeCase cases[] = {
      // A 1000-wide rect whose larger part lies on the wrong monitor.
      {"leftwards onto the left monitor",
       left,
       right,
       {1919, 10, 2919, 510},
       {1420, 10, 2420, 510},
       600},
      {"rightwards onto the right monitor",
       right,
       left,
       {1000, 10, 2000, 510},
       {1421, 10, 2421, 510},
       600},
      {"downwards onto the lower monitor",
       bottom,
       top,
       {0, -400, 500, 100},
       {0, -250, 500, 250},
       600},
      {"upwards onto the upper monitor",
       top,
       bottom,
       {0, -100, 500, 400},
       {0, -251, 500, 249},
       600},
      {"already on the right monitor", left, right, {10, 10, 500, 500}, {10, 10, 500, 500}, 1},
  };
  for (const auto& c : cases) {
    int lookups = 0;
    const MonitorLookup lookup = [&](const Rect& r) -> std::optional<MonitorArea> {
      ++lookups;
      // The monitor with the larger share, ties to the lower id, as the system does.
      auto share = [&](const Rect& m) {
        const int64_t w = std::max(0, std::min(r.right, m.right) - std::max(r.left, m.left));
        const int64_t h = std::max(0, std::min(r.bottom, m.bottom) - std::max(r.top, m.top));
        return w * h;
      };
      const int64_t a = share(c.target.rect), b = share(c.other.rect);
      if (a == 0 && b == 0) return std::nullopt;
      if (a > b || (a == b && c.target.id < c.other.id)) return c.target;
      return c.other;
    };
    EXPECT_EQ(nudge_onto_monitor(c.start, c.target, lookup), c.expected) << c.name;
    EXPECT_LE(lookups, c.max_lookups) << c.name;
  }
}

TEST(NudgeOntoMonitor, StopsAfterWidthPlusHeightSteps) {
  const MonitorArea target{1, {0, 0, 100, 50}};
  const MonitorArea elsewhere{2, {100, 0, 200, 50}};
  int lookups = 0;
  const Rect start{500, 0, 600, 50};
  const Rect end = nudge_onto_monitor(start, target, [&](const Rect&) {
    ++lookups;
    return std::optional<MonitorArea>(elsewhere);  // never reaches the target
  });
  EXPECT_EQ(lookups, 150);
  EXPECT_EQ(end, (Rect{350, 0, 450, 50}));
}

TEST(NudgeOntoMonitor, NoSharedEdgeLeavesTheRectangle) {
  const MonitorArea target{1, {0, 0, 100, 100}};
  const MonitorArea far{2, {500, 500, 600, 600}};
  int lookups = 0;
  const Rect start{510, 510, 550, 550};
  EXPECT_EQ(nudge_onto_monitor(start, target,
                               [&](const Rect&) {
                                 ++lookups;
                                 return std::optional<MonitorArea>(far);
                               }),
            start);
  EXPECT_EQ(lookups, 1);
}

}  // namespace
}  // namespace orvix::host
