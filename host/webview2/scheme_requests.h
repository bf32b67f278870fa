// Custom-scheme requests between the engine and the shell's handlers. The
// engine's event arguments and deferral wait on the UI thread in the web
// view's open-request table (host/shell/scheme_answers.h); answers from other
// threads are posted there as deferred work.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/engine/request_body.h"
#include "host/shell/scheme_answers.h"
#include "host/webview2/abi.h"
#include "host/webview2/deferred_work.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

// One per web view, owned by its WebResourceRequested handler: created,
// used and released on the UI thread.
struct SchemeRouting {
  std::string webview_label;
  std::string protocol;  // "http" or "https"
  std::vector<CustomScheme> schemes;
  ComPtr<ICoreWebView2Environment> environment;
  // The requests waiting for their answer, with their deferrals; answers
  // from other threads reach it through the host window's deferred work.
  std::shared_ptr<OpenSchemeRequests> open;
};

// The routing for a web view's schemes.
std::shared_ptr<SchemeRouting> make_scheme_routing(std::string webview_label, std::string protocol,
                                                   std::vector<CustomScheme> schemes,
                                                   std::shared_ptr<DeferredWork> deferred_work,
                                                   ComPtr<ICoreWebView2Environment> environment);

// Handles one WebResourceRequested event: requests outside our schemes are
// left to the engine. A body larger than kMaxRequestBody is answered 413
// without calling the handler; one whose stream fails, 400.
HRESULT route_scheme_request(const SchemeRouting& routing,
                             ICoreWebView2WebResourceRequestedEventArgs* args);

}  // namespace orvix::host::webview2
