// What the application plugs into every window's web view, whichever engine
// shows it: the application origin and the request channel as custom
// schemes, the page scripts, the message path, and the drags and page loads
// the view reports to its window. Each platform's web view layer turns the
// schemes into its engine's form and adds what only it has.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/http.h"
#include "base/result.h"
#include "host/engine/engine_hooks.h"
#include "host/engine/web_view_options.h"
#include "host/shell/scheme_answers.h"
#include "host/shell/view_slot.h"
#include "host/shell/webview_seam.h"

namespace orvix::host {

// Answers one request, once, from any thread.
using WiredResponder = std::function<void(HttpResponse)>;

struct WiredScheme {
  std::string name;
  // kWithheld: the request is left unanswered on purpose (a wrong invoke
  // key), and dropping `respond` must not answer it.
  std::function<Reply(HttpRequest request, WiredResponder respond)> handle;
};

using WebViewWiring = EngineHooks<WiredScheme>;

// A wired scheme in the form every engine's web view takes. The wiring's
// handlers answer through a responder that cannot fail; the engine's can,
// when an answer from a worker cannot be posted to the main thread. That
// failure is the worker's: thrown there as a fatal error, it becomes the
// worker's report (and the page gets a 500 with its text).
CustomScheme engine_scheme(WiredScheme scheme);

// The wiring of the web view `options` describes in `request`'s window.
// `view` is that view once it exists; messages and channel requests that
// come while it does not are refused, and answers that arrive after it has
// gone are dropped. Handlers keep `view` and `request`'s main-thread queue
// and window, which outlive every web view.
Result<WebViewWiring> wire_web_view(const WebviewRequest& request, const WebViewOptions& options,
                                    std::shared_ptr<LiveView> view);

}  // namespace orvix::host
