// The smallest and largest client area a window may be given, as the system
// asks for it in WM_GETMINMAXINFO.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "host/window/geometry.h"

namespace orvix::host {

struct LogicalLength {
  double value = 0;
};
struct PhysicalLength {
  int32_t value = 0;
};
using Length = std::variant<LogicalLength, PhysicalLength>;

struct SizeConstraints {
  std::optional<Length> min_width;
  std::optional<Length> min_height;
  std::optional<Length> max_width;
  std::optional<Length> max_height;
};

int32_t to_physical(const Length& length, double scale);

// Client-area bound in physical pixels, or nothing when neither dimension is
// constrained (the system's own value then stays). An unset dimension takes
// the system's track size (SM_C?MINTRACK / SM_C?MAXTRACK), used as is.
std::optional<PhysicalSize> min_track_client_size(const SizeConstraints& constraints, double scale,
                                                  PhysicalSize system_min_track);
std::optional<PhysicalSize> max_track_client_size(const SizeConstraints& constraints, double scale,
                                                  PhysicalSize system_max_track);

}  // namespace orvix::host
