// Follows the desktop's light or dark choice while the program runs: the XDG
// desktop portal's colour scheme and its change signal on the session bus,
// and the GTK theme's name where the portal states no preference or is
// missing.
#pragma once

#include <functional>
#include <memory>

#include "host/window/events.h"

namespace orvix::host::gtk {

class DesktopThemeWatch {
 public:
  // `on_change` runs on the main loop whenever the decided theme changes.
  explicit DesktopThemeWatch(std::function<void(Theme)> on_change);
  ~DesktopThemeWatch();
  DesktopThemeWatch(const DesktopThemeWatch&) = delete;
  DesktopThemeWatch& operator=(const DesktopThemeWatch&) = delete;

  // The theme as decided so far (the GTK theme until the portal answers).
  Theme theme() const;

  // Shared with the bus and toolkit callbacks, which may outlive the watch.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Pages follow the toolkit's dark preference: WebKit reports it to them as
// prefers-color-scheme and fires their change listeners.
void set_prefer_dark(Theme theme);

}  // namespace orvix::host::gtk
