#include "host/window/desktop_theme.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orvix::host {
namespace {

bool names_dark_variant(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto ends_with = [&](std::string_view tail) {
    return lower.size() >= tail.size() &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  return ends_with("-dark") || ends_with(":dark");
}

}  // namespace

Theme desktop_theme(std::optional<uint32_t> portal_color_scheme, std::string_view gtk_theme_name) {
  if (portal_color_scheme == 1u) return Theme::kDark;
  if (portal_color_scheme == 2u) return Theme::kLight;
  return names_dark_variant(gtk_theme_name) ? Theme::kDark : Theme::kLight;
}

}  // namespace orvix::host
