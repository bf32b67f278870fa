// The shell's custom schemes inside WebKit: the engine hands each request for
// a registered scheme to us as it stands ("ipc://localhost/x"), and the
// answer may come from any thread; it is finished on the main loop.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http.h"
#include "base/result.h"

namespace orvix::host::gtk {

// Answers one request; callable once, from any thread.
using Responder = std::function<void(HttpResponse)>;
// (web view label, request, responder)
using SchemeHandler = std::function<void(std::string_view, HttpRequest, Responder)>;

struct CustomScheme {
  std::string name;
  SchemeHandler handler;
};

// The schemes of one web view, found again from the engine's request.
struct SchemeRouting {
  std::string label;
  std::vector<CustomScheme> schemes;
};

// Registers `names` on the context (once per context and name) as secure and
// CORS-enabled, so an https page may fetch them; requests go to the routing
// that `route_web_view` attached to the requesting web view.
void register_schemes(WebKitWebContext* context, const std::vector<std::string>& names);

// Attaches the web view's schemes; they live as long as the web view.
void route_web_view(WebKitWebView* view, SchemeRouting routing);

}  // namespace orvix::host::gtk
