// The window class every shell window is registered with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvix::host {

inline constexpr std::string_view kDefaultWindowClassName = "VelmoraShell";
static_assert(kDefaultWindowClassName.size() == 12);

// CS_HREDRAW | CS_VREDRAW | CS_OWNDC: the web view repaints the whole client
// area on every size change, and the window keeps one device context.
inline constexpr uint32_t kWindowClassStyle = 0x0002 | 0x0001 | 0x0020;

inline std::string window_class_name(const std::optional<std::string>& configured) {
  return configured ? *configured : std::string(kDefaultWindowClassName);
}

}  // namespace orvix::host
