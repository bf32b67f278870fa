// Custom-scheme requests between the engine and the shell's handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http.h"
#include "base/result.h"
#include "host/webview2/abi.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

// Answers one request; callable once, from any thread.
using Responder = std::function<void(HttpResponse)>;
// (web view label, request with the rewritten URL, responder).
using SchemeHandler =
    std::function<void(std::string_view webview_label, HttpRequest request, Responder respond)>;

struct CustomScheme {
  std::string name;
  SchemeHandler handler;
};

struct SchemeRouting {
  std::string webview_label;
  std::string protocol;  // "http" or "https"
  std::vector<CustomScheme> schemes;
  HWND host = nullptr;  // where answers from other threads are posted
  ComPtr<ICoreWebView2Environment> environment;
};

// Handles one WebResourceRequested event: requests outside our schemes are
// left to the engine.
HRESULT route_scheme_request(const SchemeRouting& routing,
                             ICoreWebView2WebResourceRequestedEventArgs* args);

// Reads method, headers and body and rewrites the URL for `scheme`.
Result<HttpRequest> read_scheme_request(ICoreWebView2WebResourceRequest* request,
                                        std::string_view protocol, std::string_view scheme);

}  // namespace orvix::host::webview2
