#include "host/window/geometry.h"

#include <cmath>
#include <limits>

namespace orvix::host {

double scale_factor_for_dpi(uint32_t dpi) {
  return static_cast<double>(dpi == 0 ? kBaseDpi : dpi) / kBaseDpi;
}

int32_t to_physical(double logical, double scale) {
  const double value = std::round(logical * scale);
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (value <= kMin) return std::numeric_limits<int32_t>::min();
  if (value >= kMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

PhysicalSize to_physical(LogicalSize size, double scale) {
  return {to_physical(size.width, scale), to_physical(size.height, scale)};
}

double to_logical(int32_t physical, double scale) { return physical / scale; }

Rect outer_rect(const Rect& client, const FrameInsets& frame) {
  return {client.left - frame.left, client.top - frame.top, client.right + frame.right,
          client.bottom + frame.bottom};
}

PhysicalSize outer_size(PhysicalSize inner, const FrameInsets& frame) {
  const Rect outer = outer_rect({0, 0, inner.width, inner.height}, frame);
  return {outer.width(), outer.height()};
}

}  // namespace orvix::host
