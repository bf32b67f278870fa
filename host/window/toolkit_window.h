// Decisions of a window whose toolkit measures in application pixels (GTK):
// the device pixels divided by the window's whole-number scale, so the
// window record's logical sizes are used as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/window/events.h"
#include "host/window/geometry.h"
#include "host/window/size_limits.h"

namespace orvix::host {

// A size hint in application pixels. An unset dimension carries the
// toolkit's "use the window's own" value: -1 for a minimum, the largest
// 32-bit number for a maximum.
struct ApplicationSizeHint {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const ApplicationSizeHint&, const ApplicationSizeHint&) = default;
};

// round(logical), half away from zero, clamped to the 32-bit range.
int32_t application_pixels(double logical);

// A physical length becomes application pixels rounded up, so that the
// limit still holds at the window's scale. Nothing when no dimension is set.
std::optional<ApplicationSizeHint> application_min_size(const SizeConstraints& constraints,
                                                        int32_t scale);
std::optional<ApplicationSizeHint> application_max_size(const SizeConstraints& constraints,
                                                        int32_t scale);

// The device-pixel size of an area of `width` × `height` application pixels.
PhysicalSize device_size(int32_t width, int32_t height, int32_t scale);

}  // namespace orvix::host
