#include "host/engine/webkit_settings_plan.h"

namespace orvix::host {

std::vector<WebKitProperty> webkit_settings_plan(const WebViewOptions& options) {
  std::vector<WebKitProperty> plan = {
      {"enable-developer-extras", false},
      {"enable-javascript", !options.javascript_disabled},
      {"media-playback-requires-user-gesture", !options.autoplay},
      {"enable-back-forward-navigation-gestures", false},
      // Camera and microphone reach the user's question at all.
      {"enable-media-stream", true},
  };
  if (options.user_agent) plan.push_back({"user-agent", *options.user_agent});
  return plan;
}

bool swallow_pinch(const WebViewOptions& options) { return !options.zoom_hotkeys_enabled; }

}  // namespace orvix::host
