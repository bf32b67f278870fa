/*
 * Converts size constraints into GTK-style size hints in application pixels and application sizes
 * into device pixels. Each length goes through hint, which rounds logical lengths and divides
 * physical ones by the scale. Every result passes clamp_to_int32, so out-of-range or NaN doubles
 * never reach an int32 cast.
 */
#include "host/window/toolkit_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace orvix::host {

namespace {

// Unset sentinels: -1 leaves a minimum to the window, and the largest int32 leaves a maximum
// unbounded.
constexpr int32_t kUnsetMinimum = -1;
constexpr int32_t kUnsetMaximum = std::numeric_limits<int32_t>::max();

int32_t clamp_to_int32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // Clamping in double before the cast keeps the conversion defined; NaN maps to 0.
  return static_cast<int32_t>(std::clamp(value, lo, hi));
}

int32_t hint(const std::optional<Length>& length, int32_t scale, int32_t unset) {
  if (!length) return unset;
  if (const auto* logical = std::get_if<LogicalLength>(&*length)) {
    return application_pixels(logical->value);
  }
  const int32_t physical = std::get<PhysicalLength>(*length).value;
  const int32_t whole = std::max(scale, 1);
  // Rounding up keeps the limit at or above the physical length: 1441 at scale 2 is 720.5, giving
  // 721, or 1442 device pixels. A scale of 0 or below counts as 1.
  return clamp_to_int32(std::ceil(static_cast<double>(physical) / whole));
}

std::optional<ApplicationSizeHint> size_hint(const std::optional<Length>& width,
                                             const std::optional<Length>& height, int32_t scale,
                                             int32_t unset) {
  // With one dimension set the other takes the sentinel, so a minimum width of 100 alone gives
  // {100, -1}.
  if (!width && !height) return std::nullopt;
  return ApplicationSizeHint{hint(width, scale, unset), hint(height, scale, unset)};
}

}  // namespace

int32_t application_pixels(double logical) { return clamp_to_int32(std::round(logical)); }

std::optional<ApplicationSizeHint> application_min_size(const SizeConstraints& constraints,
                                                        int32_t scale) {
  return size_hint(constraints.min_width, constraints.min_height, scale, kUnsetMinimum);
}

std::optional<ApplicationSizeHint> application_max_size(const SizeConstraints& constraints,
                                                        int32_t scale) {
  return size_hint(constraints.max_width, constraints.max_height, scale, kUnsetMaximum);
}

PhysicalSize device_size(int32_t width, int32_t height, int32_t scale) {
  const double whole = std::max(scale, 1);
  // The product is taken in double, so 2 × INT32_MAX clamps instead of overflowing.
  return {clamp_to_int32(width * whole), clamp_to_int32(height * whole)};
}

}  // namespace orvix::host
