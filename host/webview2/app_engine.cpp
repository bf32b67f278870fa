#include "host/webview2/app_engine.h"

#include <memory>
#include <thread>
#include <variant>

#include "assets/handler.h"
#include "assets/origin.h"
#include "base/fatal.h"
#include "bridge/channel.h"
#include "bridge/channel_data.h"
#include "bridge/identifiers.h"
#include "bridge/message.h"
#include "bridge/page_scripts.h"
#include "host/engine/window_options.h"
#include "host/webview2/loader.h"
#include "host/webview2/web_view.h"
#include "host/win32/native_window_ref.h"
#include "manifest/app_context.h"
#include "platform/form.h"

namespace orvix::host::webview2 {
namespace {

// Lets handlers that outlive a failed or dropped web view find out.
struct LiveView {
  std::unique_ptr<WebView> view;
};

class AppWebview final : public Webview {
 public:
  explicit AppWebview(std::shared_ptr<LiveView> live) : live_(std::move(live)) {}
  ~AppWebview() override { live_->view.reset(); }

 private:
  std::shared_ptr<LiveView> live_;
};

// The asset and channel handlers answer through a responder that cannot fail;
// ours can, when the answer comes from a worker whose post to the UI thread
// is refused. That failure is the worker's: thrown there, it becomes the
// worker's fatal-error report (and the page gets a 500 with its text).
std::function<void(HttpResponse)> reporting(Responder respond) {
  return [respond = std::move(respond)](HttpResponse response) {
    if (Status answered = respond(std::move(response)); !answered) {
      throw FatalError(answered.error());
    }
  };
}

// One queue of channel data per process, shared by every web view.
bridge::ChannelDataQueue& channel_data() {
  static bridge::ChannelDataQueue queue;
  return queue;
}

Result<WebViewHooks> hooks_for(const WebviewRequest& request, const WebViewOptions& options,
                               const std::shared_ptr<LiveView>& live) {
  // The composition of a web view: the one place that asks for this build's
  // platform form (the Windows form, whose URL forms the WebView2 layer's
  // scheme routing serves).
  const platform::PlatformForm& form = platform::this_build_form();
  auto services = std::make_shared<bridge::BridgeServices>();
  services->invoke_key = request.invoke_key;
  services->permissions = request.context.permissions.get();
  services->channel_data = &channel_data();
  services->custom_schemes = {std::string(assets::kAssetScheme),
                              std::string(bridge::kChannelScheme)};
  services->platform = &form;
  const bridge::WebviewRef ref{request.window.label(), options.label};

  auto start = parse_url(options.start_url);
  if (!start) return Error{start.error()};
  const auto& security = request.context.manifest.app.security;
  // Bound to the origin in the form our scheme routing hands requests over.
  auto origin = std::make_shared<assets::ApplicationOriginHandler>(
      assets::window_origin(form, *start), *request.context.assets, security.csp,
      handed_over_application_origin(options.use_https_scheme));

  auto scripts = bridge::bootstrap_scripts(
      form,
      {request.invoke_key, request.window.label(), options.label, options.use_https_scheme,
       security.freeze_prototype,
       security.pattern == manifest::PagePattern::Isolation ? "isolation" : "brownfield"});
  if (!scripts) return Error{scripts.error()};

  WebViewHooks hooks;
  hooks.schemes.push_back({std::string(assets::kAssetScheme),
                           [origin](std::string_view, HttpRequest http, Responder respond) {
                             origin->handle_async(std::move(http), reporting(std::move(respond)));
                           }});
  hooks.schemes.push_back({std::string(bridge::kChannelScheme),
                           [services, ref](std::string_view, HttpRequest http, Responder respond) {
                             bridge::handle_channel_request(*services, ref, http,
                                                            reporting(std::move(respond)));
                           }});
  // Script 0 is the page's way to post; the bridge lists it first.
  hooks.ipc_script = scripts->front().source;
  for (size_t i = 1; i < scripts->size(); ++i) hooks.page_scripts.push_back((*scripts)[i].source);
  for (const auto& script : request.context.global_api_scripts)
    hooks.page_scripts.push_back(script);

  // Dispatch may answer a posted message later from a worker; the answer's
  // script is evaluated on the main thread, which owns the engine's objects.
  MainThreadQueue* main_thread = &request.main_thread;
  hooks.on_message = [services, ref, live, main_thread, ui = std::this_thread::get_id()](
                         std::string_view source, std::string_view text) {
    const std::optional<bridge::WebviewRef> sender = live->view ? std::optional(ref) : std::nullopt;
    bridge::handle_posted_message(*services, sender, text, source,
                                  [live, main_thread, ui](std::string script) {
                                    auto evaluate = [live, script = std::move(script)] {
                                      if (live->view) (void)live->view->evaluate_script(script);
                                    };
                                    if (std::this_thread::get_id() == ui) {
                                      evaluate();
                                    } else {
                                      (void)main_thread->post(std::move(evaluate));
                                    }
                                  });
  };
  // No plug-in of this program brings a navigation hook of its own, and one
  // without a hook allows, so the chain is empty.
  WindowHandle* window = &request.window;
  hooks.on_drag = [window](WindowEvent event) { window->report_event(std::move(event)); };
  // Page loads go on to the window's event stream, like the drags the web
  // view observes; nothing in this program acts on them.
  hooks.on_page_load = [window](PageLoad load, std::string_view url) {
    window->report_event(event::PageLoaded{load == PageLoad::kFinished, std::string(url)});
  };
  return hooks;
}

}  // namespace

Result<std::unique_ptr<Webview>> create_app_webview(const WebviewRequest& request,
                                                    const Loader* loader) {
  auto live = std::make_shared<LiveView>();
  WebViewSetup setup;
  setup.main_window = request.window.native().hwnd;
  setup.options = web_view_options_from(request.config);
  setup.theme = request.window.theme();
  setup.identifier = request.context.manifest.identifier;
  setup.runtime_available = request.runtime_available;
  setup.loader = loader;
  auto hooks = hooks_for(request, setup.options, live);
  if (!hooks) return Error{hooks.error()};
  auto view = WebView::create(std::move(setup), std::move(*hooks));
  if (!view) return Error{view.error()};
  live->view = std::move(*view);
  request.window.add_event_listener([live](WindowEvent& event) {
    // A failing colour-scheme update leaves the page as it was.
    if (const auto* theme = std::get_if<event::ThemeChanged>(&event); theme && live->view) {
      (void)live->view->set_color_scheme(theme->theme);
    }
  });
  return std::unique_ptr<Webview>(new AppWebview(std::move(live)));
}

WebEngine app_web_engine() {
  return {&host::webview2_runtime_available,
          [](const WebviewRequest& request) { return create_app_webview(request); }};
}

}  // namespace orvix::host::webview2
