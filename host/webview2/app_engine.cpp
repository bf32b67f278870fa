#include "host/webview2/app_engine.h"

#include <memory>
#include <variant>

#include "base/fatal.h"
#include "base/startup_trace.h"
#include "host/engine/window_options.h"
#include "host/shell/view_slot.h"
#include "host/webview2/loader.h"
#include "host/webview2/web_view.h"
#include "host/win32/native_window_ref.h"
#include "host/wiring/web_view_wiring.h"
#include "manifest/app_context.h"

namespace orvix::host::webview2 {
namespace {

using LiveWebView = ViewSlot<WebView>;

}  // namespace

Result<std::unique_ptr<Webview>> create_app_webview(const WebviewRequest& request,
                                                    const Loader* loader) {
  startup_mark("web view: start");
  auto live = std::make_shared<LiveWebView>();
  WebViewSetup setup;
  setup.main_window = request.window.native().hwnd;
  setup.options = web_view_options_from(request.config);
  setup.theme = request.window.theme();
  setup.identifier = request.context.manifest.identifier;
  setup.runtime_available = request.runtime_available;
  setup.loader = loader;
  auto wiring = wire_web_view(request, setup.options, live);
  if (!wiring) return Error{wiring.error()};
  auto view = WebView::create(std::move(setup),
                              with_schemes<CustomScheme>(std::move(*wiring), engine_scheme));
  if (!view) return Error{view.error()};
  live->view = std::move(*view);
  request.window.add_event_listener([live](WindowEvent& event) {
    // A failing colour-scheme update leaves the page as it was.
    if (const auto* theme = std::get_if<event::ThemeChanged>(&event); theme && live->view) {
      (void)live->view->set_color_scheme(theme->theme);
    }
  });
  startup_mark("web view: created");
  return std::unique_ptr<Webview>(new OwnedWebview<WebView>(std::move(live)));
}

WebEngine app_web_engine() {
  return {&host::webview2_runtime_available,
          [](const WebviewRequest& request) { return create_app_webview(request); }};
}

}  // namespace orvix::host::webview2
