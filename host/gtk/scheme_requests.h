// The shell's custom schemes inside WebKit: the engine hands each request for
// a registered scheme to us as it stands ("ipc://localhost/x"). The engine's
// request waits on the main thread in the web view's open-request table
// (host/shell/scheme_answers.h); answers from any thread travel there
// through the main-thread queue.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/shell/scheme_answers.h"
#include "host/shell/webview_seam.h"

namespace orvix::host::gtk {

// The schemes of one web view, found again from the engine's request.
struct SchemeRouting {
  std::string label;
  std::vector<CustomScheme> schemes;
  // Where answers given on other threads go; it outlives every web view.
  MainThreadQueue* main_thread = nullptr;
};

// Registers `names` on the context (once per context and name) as secure and
// CORS-enabled, so an https page may fetch them; requests go to the routing
// that `route_web_view` attached to the requesting web view.
void register_schemes(WebKitWebContext* context, const std::vector<std::string>& names);

// Attaches the web view's schemes; they live as long as the web view. The
// requests still open when the view is destroyed are failed then.
void route_web_view(WebKitWebView* view, SchemeRouting routing);

}  // namespace orvix::host::gtk
