// What the application plugs into a Linux web view: the application origin,
// the request channel, the page scripts and the message path, bound to one
// window's web view.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "host/engine/web_view_options.h"
#include "host/gtk/web_view.h"
#include "manifest/app_context.h"

namespace orvix::host::gtk {

// The view once it exists (empty while it is being made and after it is
// gone): posted answers are evaluated in it.
struct LiveView {
  std::unique_ptr<WebView> view;
};

struct BridgeHookInputs {
  const manifest::AppContext& context;
  const WebViewOptions& options;
  std::string window_label;
  std::string invoke_key;
  std::shared_ptr<LiveView> live;
  // Runs work on the main loop (answers produced on other threads).
  std::function<void(std::function<void()>)> on_main;
  // The window's event stream, for the drags and page loads the view sees.
  std::function<void(WindowEvent)> report;
};

Result<WebViewHooks> bridge_hooks(BridgeHookInputs inputs);

}  // namespace orvix::host::gtk
