#include "host/window/window_frame.h"

#include <algorithm>
#include <limits>

namespace orvix::host {
namespace {

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

int32_t grown(int32_t length, int32_t frame) {
  return length > kLargest - frame ? kLargest : length + frame;
}

}  // namespace

FrameExtent frame_extent(int32_t toplevel_width, int32_t toplevel_height, int32_t content_width,
                         int32_t content_height) {
  if (content_width <= 1 || content_height <= 1) return {};
  return {std::max(0, toplevel_width - content_width),
          std::max(0, toplevel_height - content_height)};
}

ApplicationSizeHint toplevel_min_size(ApplicationSizeHint content, FrameExtent frame) {
  return {content.width < 0 ? content.width : grown(content.width, frame.width),
          content.height < 0 ? content.height : grown(content.height, frame.height)};
}

ApplicationSizeHint toplevel_max_size(ApplicationSizeHint content, FrameExtent frame) {
  return {content.width == kLargest ? kLargest : grown(content.width, frame.width),
          content.height == kLargest ? kLargest : grown(content.height, frame.height)};
}

}  // namespace orvix::host
