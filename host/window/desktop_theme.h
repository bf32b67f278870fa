// The desktop's light or dark choice on Linux: the desktop portal's colour
// scheme when it states one, else the GTK theme's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/window/events.h"

namespace orvix::host {

// The portal's "color-scheme" of "org.freedesktop.appearance": 0 no
// preference, 1 dark, 2 light (unset when there is no portal). A theme name
// such as "Adwaita-dark" or "Adwaita:dark" counts as dark.
Theme desktop_theme(std::optional<uint32_t> portal_color_scheme, std::string_view gtk_theme_name);

}  // namespace orvix::host
