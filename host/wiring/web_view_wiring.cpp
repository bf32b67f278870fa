#include "host/wiring/web_view_wiring.h"

#include <optional>
#include <thread>
#include <utility>

#include "assets/handler.h"
#include "assets/origin.h"
#include "base/fatal.h"
#include "bridge/channel.h"
#include "bridge/channel_data.h"
#include "bridge/identifiers.h"
#include "bridge/message.h"
#include "bridge/page_scripts.h"
#include "host/engine/window_options.h"
#include "manifest/app_context.h"
#include "platform/form.h"

namespace orvix::host {
namespace {

// One queue of channel data per process, shared by every web view.
bridge::ChannelDataQueue& channel_data() {
  static bridge::ChannelDataQueue queue;
  return queue;
}

std::shared_ptr<bridge::BridgeServices> bridge_services(const WebviewRequest& request,
                                                        const platform::PlatformForm& form) {
  auto services = std::make_shared<bridge::BridgeServices>();
  services->invoke_key = request.invoke_key;
  services->permissions = request.context.permissions.get();
  services->channel_data = &channel_data();
  services->custom_schemes = {std::string(assets::kAssetScheme),
                              std::string(bridge::kChannelScheme)};
  services->platform = &form;
  return services;
}

// Dispatch may answer a posted message later, from a worker; the answer's
// script is evaluated on the main thread, which owns the engine's objects. A
// refused post leaves the page's promise pending.
bridge::ScriptEvaluator on_main_thread(std::shared_ptr<LiveView> view,
                                       MainThreadQueue* main_thread) {
  return
      [view = std::move(view), main_thread, ui = std::this_thread::get_id()](std::string script) {
        auto evaluate = [view, script = std::move(script)] { view->evaluate(script); };
        if (std::this_thread::get_id() == ui) {
          evaluate();
        } else {
          (void)main_thread->post(std::move(evaluate));
        }
      };
}

}  // namespace

Result<WebViewWiring> wire_web_view(const WebviewRequest& request, const WebViewOptions& options,
                                    std::shared_ptr<LiveView> view) {
  // The composition of a web view: the one place that asks for this build's
  // platform form, which says in what URL form the engine hands our schemes'
  // requests over.
  const platform::PlatformForm& form = platform::this_build_form();
  auto services = bridge_services(request, form);
  const bridge::WebviewRef ref{request.window.label(), options.label};
  // The sender of a message or request; none while the view does not exist.
  auto sender = [ref, view] { return view->present() ? std::optional(ref) : std::nullopt; };

  auto start = parse_url(options.start_url);
  if (!start) return Error{start.error()};
  const auto& security = request.context.manifest.app.security;
  auto origin = std::make_shared<assets::ApplicationOriginHandler>(
      assets::window_origin(form, *start), *request.context.assets, security.csp,
      handed_over_application_origin(options.use_https_scheme));

  auto scripts = bridge::bootstrap_scripts(
      form, {request.invoke_key, request.window.label(), options.label, options.use_https_scheme,
             security.freeze_prototype,
             security.pattern == manifest::PagePattern::Isolation ? "isolation" : "brownfield"});
  if (!scripts) return Error{scripts.error()};

  WebViewWiring wiring;
  wiring.schemes.push_back(
      {std::string(assets::kAssetScheme), [origin](HttpRequest http, WiredResponder respond) {
         origin->handle_async(std::move(http), std::move(respond));
         return Reply::kComing;
       }});
  wiring.schemes.push_back({std::string(bridge::kChannelScheme),
                            [services, sender](HttpRequest http, WiredResponder respond) {
                              return bridge::handle_channel_request(*services, sender(), http,
                                                                    std::move(respond))
                                         ? Reply::kComing
                                         : Reply::kWithheld;
                            }});
  // Script 0 is the page's way to post; the bridge lists it first.
  wiring.ipc_script = scripts->front().source;
  for (size_t i = 1; i < scripts->size(); ++i) wiring.page_scripts.push_back((*scripts)[i].source);
  for (const auto& script : request.context.global_api_scripts)
    wiring.page_scripts.push_back(script);

  wiring.on_message = [services, sender, evaluate = on_main_thread(view, &request.main_thread)](
                          std::string_view source, std::string_view text) {
    bridge::handle_posted_message(*services, sender(), text, source, evaluate);
  };
  // No plug-in of this program brings a navigation hook of its own, and one
  // without a hook allows, so the chain is empty. Drags and page loads go on
  // to the window's event stream; nothing in this program acts on the loads.
  WindowHandle* window = &request.window;
  wiring.on_drag = [window](WindowEvent event) { window->report_event(std::move(event)); };
  wiring.on_page_load = [window](PageLoad load, std::string_view url) {
    window->report_event(event::PageLoaded{load == PageLoad::kFinished, std::string(url)});
  };
  return wiring;
}

CustomScheme engine_scheme(WiredScheme scheme) {
  return {std::move(scheme.name), [handle = std::move(scheme.handle)](
                                      std::string_view, HttpRequest http, SchemeResponder respond) {
            const Reply reply = handle(std::move(http), [respond](HttpResponse response) {
              if (Status answered = respond(std::move(response)); !answered) {
                throw FatalError(answered.error());
              }
            });
            if (reply == Reply::kWithheld) respond.withhold();
          }};
}

}  // namespace orvix::host
