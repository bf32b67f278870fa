/*
 * Builds the hooks that one window's WebKit web view runs with: two URL-scheme handlers, the page
 * scripts, the posted-message path, and the drag and page-load reports. The callbacks capture the
 * shared BridgeServices, the webview reference and the LiveView pointer by value, so these stay
 * valid for as long as the hooks are held. Requests and messages name the view as their sender
 * only while LiveView holds a view. If the start URL or the bootstrap scripts fail, the error is
 * returned and no hooks are produced.
 */
#include "host/gtk/bridge_hooks.h"

#include <thread>

#include "assets/handler.h"
#include "assets/origin.h"
#include "base/fatal.h"
#include "bridge/channel.h"
#include "bridge/channel_data.h"
#include "bridge/identifiers.h"
#include "bridge/message.h"
#include "bridge/page_scripts.h"
#include "host/engine/window_options.h"
#include "platform/form.h"

namespace orvix::host::gtk {
namespace {

// One queue of channel data per process, shared by every web view.
bridge::ChannelDataQueue& channel_data() {
  // This is a function-local static, built on the first call. Every view's services point at this
  // one queue, and its address stays valid for the life of the process.
  static bridge::ChannelDataQueue queue;
  return queue;
}

}  // namespace

Result<WebViewHooks> bridge_hooks(BridgeHookInputs in) {
  // The composition of a web view: the one place that asks for this build's
  // platform form (the Linux form, whose own schemes WebKit serves as pages
  // name them).
  const platform::PlatformForm& form = platform::this_build_form();
  // The channel scheme handler and the message handler both hold these services through
  // shared_ptr. The permissions pointer is taken raw from the context, so the context must outlive
  // the hooks.
  auto services = std::make_shared<bridge::BridgeServices>();
  services->invoke_key = in.invoke_key;
  services->permissions = in.context.permissions.get();
  services->channel_data = &channel_data();
  services->custom_schemes = {std::string(assets::kAssetScheme),
                              std::string(bridge::kChannelScheme)};
  services->platform = &form;
  const bridge::WebviewRef ref{in.window_label, in.options.label};

  // A start URL that does not parse ends the build before any handler exists.
  auto start = parse_url(in.options.start_url);
  if (!start) return Error{start.error()};
  const auto& security = in.context.manifest.app.security;
  // The scheme closure captures the origin handler by shared_ptr, which keeps it alive with the
  // hooks.
  auto origin = std::make_shared<assets::ApplicationOriginHandler>(
      assets::window_origin(form, *start), *in.context.assets, security.csp,
      handed_over_application_origin(in.options.use_https_scheme));

  // The isolation pattern passes "isolation", and every other pattern passes "brownfield".
  auto scripts = bridge::bootstrap_scripts(
      form, {in.invoke_key, in.window_label, in.options.label, in.options.use_https_scheme,
             security.freeze_prototype,
             security.pattern == manifest::PagePattern::Isolation ? "isolation" : "brownfield"});
  if (!scripts) return Error{scripts.error()};

  WebViewHooks hooks;
  hooks.schemes.push_back({std::string(assets::kAssetScheme),
                           [origin](std::string_view, HttpRequest http, Responder respond) {
                             origin->handle_async(std::move(http), std::move(respond));
                           }});
  auto live = in.live;
  hooks.schemes.push_back(
      {std::string(bridge::kChannelScheme),
       [services, ref, live](std::string_view, HttpRequest http, Responder respond) {
         // While the view is still being made, or after it is gone, live->view is empty, so the
         // request carries no sender.
         const auto sender = live->view ? std::optional(ref) : std::nullopt;
         bridge::handle_channel_request(*services, sender, http, std::move(respond));
       }});
  // The first bootstrap script becomes the IPC script. The remaining scripts follow as page
  // scripts in order, then the application's global API scripts.
  hooks.ipc_script = scripts->front().source;
  for (size_t i = 1; i < scripts->size(); ++i) hooks.page_scripts.push_back((*scripts)[i].source);
  for (const auto& script : in.context.global_api_scripts) hooks.page_scripts.push_back(script);

  // Dispatch may answer a posted message later from a worker; the answer is
  // evaluated on the main loop, which owns the view.
  hooks.on_message = [services, ref, live, on_main = in.on_main, ui = std::this_thread::get_id()](
                         std::string_view source, std::string_view text) {
    const auto sender = live->view ? std::optional(ref) : std::nullopt;
    bridge::handle_posted_message(*services, sender, text, source,
                                  [live, on_main, ui](std::string script) {
                                    // The view is checked when the script runs, not when it is
                                    // queued, so an answer that arrives after the view is gone is
                                    // dropped.
                                    auto evaluate = [live, script = std::move(script)] {
                                      if (live->view) live->view->evaluate_script(script);
                                    };
                                    if (std::this_thread::get_id() == ui) {
                                      evaluate();
                                    } else {
                                      on_main(std::move(evaluate));
                                    }
                                  });
  };
  hooks.on_drag = in.report;
  // A finished load reports true and any other load state reports false. The URL is copied because
  // the string_view does not outlive the callback.
  hooks.on_page_load = [report = in.report](PageLoad load, std::string_view url) {
    report(event::PageLoaded{load == PageLoad::kFinished, std::string(url)});
  };
  return hooks;
}

}  // namespace orvix::host::gtk
