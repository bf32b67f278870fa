// Custom-scheme requests between the engine and the shell's handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/http.h"
#include "base/result.h"
#include "host/webview2/abi.h"
#include "host/webview2/deferred_work.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

// Answers one request; callable once, from any thread. On the UI thread it
// answers at once; elsewhere it posts the answer to the UI thread, and a
// refused post is the error returned (the page then gets a 500 with it).
using Responder = std::function<Status(HttpResponse)>;
// (web view label, request with the rewritten URL, responder).
using SchemeHandler =
    std::function<void(std::string_view webview_label, HttpRequest request, Responder respond)>;

struct CustomScheme {
  std::string name;
  SchemeHandler handler;
};

class OpenRequests;

// One per web view, owned by its WebResourceRequested handler: created,
// used and released on the UI thread.
struct SchemeRouting {
  std::string webview_label;
  std::string protocol;  // "http" or "https"
  std::vector<CustomScheme> schemes;
  // Where answers from other threads are posted.
  std::shared_ptr<DeferredWork> deferred_work;
  ComPtr<ICoreWebView2Environment> environment;
  // The requests waiting for their answer, with their deferrals.
  std::shared_ptr<OpenRequests> open;
};

// The routing for a web view's schemes.
std::shared_ptr<SchemeRouting> make_scheme_routing(std::string webview_label, std::string protocol,
                                                   std::vector<CustomScheme> schemes,
                                                   std::shared_ptr<DeferredWork> deferred_work,
                                                   ComPtr<ICoreWebView2Environment> environment);

// Handles one WebResourceRequested event: requests outside our schemes are
// left to the engine.
HRESULT route_scheme_request(const SchemeRouting& routing,
                             ICoreWebView2WebResourceRequestedEventArgs* args);

// The largest request body read from the engine. The UI thread reads it: a
// page must not be able to freeze the window by posting without end. A
// larger one is answered 413 without calling the handler.
inline constexpr size_t kMaxRequestBody = 64 * 1024 * 1024;

}  // namespace orvix::host::webview2
