// Follows the desktop's light or dark choice while the program runs: the XDG
// desktop portal's colour scheme and its change signal on the session bus,
// and the GTK theme's name where the portal states no preference or is
// missing.
#pragma once

#include <functional>
#include <memory>

#include "host/window/events.h"
#include "host/window/theme.h"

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
  friend void follow_desktop_theme();
  std::shared_ptr<State> state_;
};

// Starts following the desktop's light or dark choice for the life of the
// process (once; later calls do nothing); the toolkit's dark preference
// carries each change to the windows and the pages.
void follow_desktop_theme();

// The one rule for the theme of the shell's windows: `preferred`, else what
// the followed watch has read from the portal, else the GTK theme's name
// (decide_desktop_theme). Before anything follows the desktop, the name
// alone decides.
Theme desktop_theme(const ThemePreferences& preferred);

// Pages follow the toolkit's dark preference: WebKit reports it to them as
// prefers-color-scheme and fires their change listeners.
void set_prefer_dark(Theme theme);

}  // namespace orvix::host::gtk
