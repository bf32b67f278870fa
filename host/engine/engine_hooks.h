// What the shell plugs into a web view, whichever engine shows it. Only the
// custom scheme's handler differs between engines (how a request is answered
// back), so each web view layer names its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/engine/web_view_decisions.h"
#include "host/window/events.h"

namespace orvix::host {

// Everything but the custom schemes: the same in every engine's form.
struct PageHooks {
  // Installed first, ahead of the message handler: the page's way to post.
  std::string ipc_script;
  // Installed after it and the custom schemes, in this order, in every frame
  // before the page's own scripts.
  std::vector<std::string> page_scripts;
  // (URL of the sending document, message text), on the main thread.
  std::function<void(std::string_view source, std::string_view message)> on_message;
  // The application's own hook first, then one per plug-in in registration
  // order.
  std::vector<NavigationHook> navigation_hooks;
  std::function<void(PageLoad, std::string_view url)> on_page_load;
  DownloadHook on_download;  // absent: saved where the engine proposes
  // Files dragged over or dropped on the engine's own windows.
  std::function<void(WindowEvent)> on_drag;
};

template <class Scheme>
struct EngineHooks : PageHooks {
  std::vector<Scheme> schemes;
};

// The same hooks with each scheme turned into another engine's form by
// `adapt`.
template <class To, class From, class Adapt>
EngineHooks<To> with_schemes(EngineHooks<From> from, Adapt adapt) {
  EngineHooks<To> to;
  static_cast<PageHooks&>(to) = std::move(static_cast<PageHooks&>(from));
  for (auto& scheme : from.schemes) to.schemes.push_back(adapt(std::move(scheme)));
  return to;
}

}  // namespace orvix::host
