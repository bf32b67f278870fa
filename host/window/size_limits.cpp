#include "host/window/size_limits.h"

namespace orvix::host {

int32_t to_physical(const Length& length, double scale) {
  if (const auto* logical = std::get_if<LogicalLength>(&length)) {
    return to_physical(logical->value, scale);
  }
  return std::get<PhysicalLength>(length).value;
}

namespace {

std::optional<PhysicalSize> track_size(const std::optional<Length>& width,
                                       const std::optional<Length>& height, double scale,
                                       PhysicalSize system_track) {
  if (!width && !height) return std::nullopt;
  return PhysicalSize{width ? to_physical(*width, scale) : system_track.width,
                      height ? to_physical(*height, scale) : system_track.height};
}

}  // namespace

std::optional<PhysicalSize> min_track_client_size(const SizeConstraints& constraints, double scale,
                                                  PhysicalSize system_min_track) {
  return track_size(constraints.min_width, constraints.min_height, scale, system_min_track);
}

std::optional<PhysicalSize> max_track_client_size(const SizeConstraints& constraints, double scale,
                                                  PhysicalSize system_max_track) {
  return track_size(constraints.max_width, constraints.max_height, scale, system_max_track);
}

}  // namespace orvix::host
