#include "host/window/dpi_change.h"

#include <cmath>
#include <limits>

namespace orvix::host {

std::optional<double> changed_scale(double old_scale, uint32_t new_dpi) {
  const double new_scale = scale_factor_for_dpi(new_dpi);
  if (std::abs(new_scale - old_scale) < std::numeric_limits<double>::epsilon()) {
    return std::nullopt;
  }
  return new_scale;
}

DpiChangeDecision decide_dpi_change(const DpiChangeInput& input) {
  const std::optional<double> changed = changed_scale(input.old_scale, input.new_dpi);
  if (!changed) {
    return {.ignore = true, .new_scale = input.old_scale, .new_client = input.old_client};
  }
  const double new_scale = *changed;
  const bool may_resize = !input.maximized && !input.fullscreen;
  PhysicalSize client = input.old_client;
  // Without live dragging the system keeps the outline's size; growing the
  // window under it would make the drop land somewhere else.
  if (may_resize && input.drag_full_windows) {
    client = {to_physical(input.old_client.width / input.old_scale, new_scale),
              to_physical(input.old_client.height / input.old_scale, new_scale)};
  }
  return {.ignore = false, .new_scale = new_scale, .new_client = client};
}

bool system_places_window_on_dpi_change(uint32_t build) { return build > 21999; }

Rect window_rect_after_dpi_change(const DpiPlacementInput& input) {
  const FrameInsets frame = input.frame.value_or(FrameInsets{});
  const int32_t left = input.suggested.left + frame.left;
  const int32_t top = input.suggested.top + frame.top;
  Rect rect =
      outer_rect({left, top, left + input.new_client.width, top + input.new_client.height}, frame);
  const int32_t suggested_width = input.suggested.width();
  if (input.dragging_cursor && suggested_width > 0) {
    const double ratio =
        static_cast<double>(input.dragging_cursor->x - input.suggested.left) / suggested_width;
    const int32_t width = rect.width();
    rect.left = input.dragging_cursor->x - static_cast<int32_t>(std::trunc(ratio * width));
    rect.right = rect.left + width;
  }
  return rect;
}

namespace {

int32_t horizontal_step(const Rect& wrong, const Rect& target) {
  if (wrong.left == target.right) return -1;
  if (wrong.right == target.left) return 1;
  return 0;
}

int32_t vertical_step(const Rect& wrong, const Rect& target) {
  if (wrong.bottom == target.top) return 1;
  if (wrong.top == target.bottom) return -1;
  return 0;
}

}  // namespace

Rect nudge_onto_monitor(Rect rect, const MonitorArea& target, const MonitorLookup& monitor_at) {
  const int64_t limit = int64_t{target.rect.width()} + target.rect.height();
  for (int64_t step = 0; step < limit; ++step) {
    const std::optional<MonitorArea> current = monitor_at(rect);
    if (current && current->id == target.id) break;
    const Rect wrong = current ? current->rect : Rect{};
    const int32_t dx = horizontal_step(wrong, target.rect);
    const int32_t dy = vertical_step(wrong, target.rect);
    if (dx == 0 && dy == 0) break;  // no shared edge: stepping would change nothing
    rect = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
  }
  return rect;
}

}  // namespace orvix::host
