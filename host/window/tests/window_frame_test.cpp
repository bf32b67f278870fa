// Size limits of the page carried over to a toplevel that holds a frame.
#include <gtest/gtest.h>

#include <limits>

#include "host/window/window_frame.h"

namespace orvix::host {
namespace {

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

TEST(WindowFrame, FrameIsWhatTheToplevelHoldsBeyondItsContent) {
  struct Case {
    const char* what;
    int32_t toplevel_w, toplevel_h, content_w, content_h;
    FrameExtent frame;
  };
  // The frame is toplevel minus content per axis, 1332−1280 = 52 and 949−860 = 89, and maximized
  // 1000−963 leaves 37; it is 0 while the content is still 1 × 1 or briefly larger than the
  // toplevel.
  const Case cases[] = {
      {"the window manager's frame: none of ours", 1280, 860, 1280, 860, {0, 0}},
      // A title bar of 37 and shadows of 26 on each side, as GTK draws them.
      {"title bar and shadow drawn by the toolkit", 1332, 949, 1280, 860, {52, 89}},
      {"maximized: the shadow goes, the title bar stays", 1600, 1000, 1600, 963, {0, 37}},
      {"content not yet allocated (GTK's 1 x 1)", 1332, 949, 1, 1, {0, 0}},
      {"content larger than the toplevel for a moment", 900, 600, 960, 640, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame_extent(c.toplevel_w, c.toplevel_h, c.content_w, c.content_h), c.frame)
        << c.what;
  }
}

TEST(WindowFrame, LimitsGrowByTheFrameUnlessLeftToTheToolkit) {
  struct Case {
    const char* what;
    bool minimum;
    ApplicationSizeHint content;
    FrameExtent frame;
    ApplicationSizeHint toplevel;
  };
  // A limit grows by the frame on each axis (960+52 = 1012, 640+89 = 729), except that a minimum's
  // -1 and a maximum's kLargest pass through unchanged, and a sum past the 32-bit range saturates
  // at kLargest.
  const Case cases[] = {
      {"minimum, no frame", true, {960, 640}, {0, 0}, {960, 640}},
      {"minimum, title bar and shadow", true, {960, 640}, {52, 89}, {1012, 729}},
      {"minimum width left to the toolkit", true, {-1, 640}, {52, 89}, {-1, 729}},
      {"maximum, title bar and shadow", false, {1600, 1000}, {52, 89}, {1652, 1089}},
      {"maximum height left to the toolkit", false, {1600, kLargest}, {52, 89}, {1652, kLargest}},
      {"maximum near the largest length saturates",
       false,
       {kLargest - 10, 900},
       {52, 0},
       {kLargest, 900}},
  };
  for (const Case& c : cases) {
    const ApplicationSizeHint toplevel =
        c.minimum ? toplevel_min_size(c.content, c.frame) : toplevel_max_size(c.content, c.frame);
    EXPECT_EQ(toplevel, c.toplevel) << c.what;
  }
}

}  // namespace
}  // namespace orvix::host
