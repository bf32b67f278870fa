// The web view's settings as WebKit's settings object takes them: one
// property per entry, in the order they are applied.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "host/engine/web_view_options.h"

namespace orvix::host {

struct WebKitProperty {
  std::string name;  // the property of the engine's settings object
  std::variant<bool, std::string> value;
  friend bool operator==(const WebKitProperty&, const WebKitProperty&) = default;
};

// Developer tools off whatever the record says; scripts as declared; media
// may start without a gesture when autoplay is on; no back/forward swipe;
// media capture on (each site still asks the user); the
// user agent only when one is declared. Zoom has no setting here: the engine
// binds no zoom keys of its own, and its pinch is swallowed by the view
// (swallow_pinch).
std::vector<WebKitProperty> webkit_settings_plan(const WebViewOptions& options);

// Whether the web view takes touchpad pinches away from the engine.
bool swallow_pinch(const WebViewOptions& options);

}  // namespace orvix::host
