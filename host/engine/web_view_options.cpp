#include "host/engine/web_view_options.h"

namespace orvix::host {

std::optional<Argb> default_background(const WebViewOptions& options) {
  if (options.transparent) return Argb{0, 0, 0, 0};
  if (!options.background_color) return std::nullopt;
  const Rgba& c = *options.background_color;
  return Argb{static_cast<uint8_t>(c.a == 0 ? 0 : 255), c.r, c.g, c.b};
}

}  // namespace orvix::host
