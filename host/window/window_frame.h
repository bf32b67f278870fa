// The window's size limits are the page's. Where the toolkit draws the title
// bar and the shadow itself (client-side decorations, as on Wayland), the
// toplevel it gives the limits to holds them as well, so the limits grow by
// that frame; where the window manager draws them, the frame is nothing.
#pragma once

#include <cstdint>

#include "host/window/toolkit_window.h"

namespace orvix::host {

// What the toplevel holds beyond its content, in application pixels.
struct FrameExtent {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const FrameExtent&, const FrameExtent&) = default;
};

// From the toplevel's size and its content's; never negative (a content
// not yet given its size says nothing).
FrameExtent frame_extent(int32_t toplevel_width, int32_t toplevel_height, int32_t content_width,
                         int32_t content_height);

// A hint for the content becomes one for the toplevel. A dimension left to
// the toolkit stays so.
ApplicationSizeHint toplevel_min_size(ApplicationSizeHint content, FrameExtent frame);
ApplicationSizeHint toplevel_max_size(ApplicationSizeHint content, FrameExtent frame);

}  // namespace orvix::host
