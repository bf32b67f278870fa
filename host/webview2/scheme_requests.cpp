#include "host/webview2/scheme_requests.h"

#include <shlwapi.h>

#include <atomic>
#include <memory>
#include <thread>

#include "host/engine/custom_scheme.h"
#include "host/engine/scheme_exchange.h"
#include "host/webview2/deferred_work.h"
#include "host/webview2/hresult.h"
#include "host/webview2/wide.h"

namespace orvix::host::webview2 {
namespace {

constexpr ULONG kBodyChunk = 1024;

std::vector<HttpHeader> read_headers(ICoreWebView2WebResourceRequest* request) {
  std::vector<HttpHeader> headers;
  ComPtr<ICoreWebView2HttpRequestHeaders> collection;
  if (FAILED(request->get_Headers(collection.put())) || !collection) return headers;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
  if (FAILED(collection->GetIterator(it.put())) || !it) return headers;
  BOOL has_current = FALSE;
  while (SUCCEEDED(it->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (SUCCEEDED(it->GetCurrentHeader(&name, &value))) {
      headers.push_back({take_co_string(name), take_co_string(value)});
    }
    BOOL has_next = FALSE;
    if (FAILED(it->MoveNext(&has_next)) || !has_next) break;
  }
  return headers;
}

std::string read_body(ICoreWebView2WebResourceRequest* request) {
  std::string body;
  ComPtr<IStream> content;
  if (FAILED(request->get_Content(content.put())) || !content) return body;
  char chunk[kBodyChunk];
  for (;;) {
    ULONG read = 0;
    const HRESULT hr = content->Read(chunk, kBodyChunk, &read);
    if (FAILED(hr) || read == 0) break;
    body.append(chunk, read);
  }
  return body;
}

ComPtr<IStream> memory_stream(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  return ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                                  static_cast<UINT>(bytes.size())));
}

// Sets the engine's response; a response the engine refuses to build becomes
// a 400 carrying the refusal.
void set_response(ICoreWebView2Environment* environment,
                  ICoreWebView2WebResourceRequestedEventArgs* args, const EngineResponse& answer) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  ComPtr<IStream> body = memory_stream(answer.body);
  HRESULT hr = environment->CreateWebResourceResponse(
      body.get(), answer.status, widen(answer.reason).c_str(), widen(answer.headers).c_str(),
      response.put());
  if (FAILED(hr)) {
    const EngineResponse fallback = bad_request(hresult_text(hr));
    hr = environment->CreateWebResourceResponse(nullptr, fallback.status,
                                                widen(fallback.reason).c_str(),
                                                widen(fallback.headers).c_str(), response.put());
    if (FAILED(hr)) return;
  }
  args->put_Response(response.get());
}

// What a responder needs to answer later, wherever it is called from.
struct PendingAnswer {
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  HWND host = nullptr;
  std::thread::id ui_thread;
  std::atomic<bool> answered{false};

  void finish(const HttpResponse& response) {
    set_response(environment.get(), args.get(), engine_response(response));
    deferral->Complete();
    // Released here, on the UI thread, whichever thread drops the last
    // reference to this record.
    deferral.reset();
    args.reset();
    environment.reset();
  }
};

Responder make_responder(std::shared_ptr<PendingAnswer> pending) {
  return [pending](HttpResponse response) {
    if (pending->answered.exchange(true)) return;
    if (std::this_thread::get_id() == pending->ui_thread) {
      pending->finish(response);
      return;
    }
    // Engine objects belong to the UI thread; the answer travels there.
    (void)post_deferred_work(
        pending->host, [pending, response = std::move(response)] { pending->finish(response); });
  };
}

}  // namespace

Result<HttpRequest> read_scheme_request(ICoreWebView2WebResourceRequest* request,
                                        std::string_view protocol, std::string_view scheme) {
  LPWSTR uri = nullptr;
  LPWSTR method = nullptr;
  HRESULT hr = request->get_Uri(&uri);
  if (FAILED(hr)) return webview2_failure(hr);
  const std::string url = take_co_string(uri);
  hr = request->get_Method(&method);
  if (FAILED(hr)) return webview2_failure(hr);
  RawSchemeRequest raw{take_co_string(method), rewrite_request_url(url, protocol, scheme),
                       read_headers(request), read_body(request)};
  return build_scheme_request(std::move(raw));
}

HRESULT route_scheme_request(const SchemeRouting& routing,
                             ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  HRESULT hr = args->get_Request(request.put());
  if (FAILED(hr)) return hr;
  LPWSTR uri = nullptr;
  hr = request->get_Uri(&uri);
  if (FAILED(hr)) return hr;
  std::vector<std::string> names;
  for (const auto& scheme : routing.schemes) names.push_back(scheme.name);
  const auto match = match_scheme(take_co_string(uri), routing.protocol, names);
  if (!match) return S_OK;
  const CustomScheme& scheme = routing.schemes[*match];

  auto built = read_scheme_request(request.get(), routing.protocol, scheme.name);
  if (!built) {
    set_response(routing.environment.get(), args, bad_request(built.error()));
    return S_OK;
  }
  auto pending = std::make_shared<PendingAnswer>();
  hr = args->GetDeferral(pending->deferral.put());
  if (FAILED(hr)) return hr;
  pending->environment = routing.environment;
  pending->args = ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::share(args);
  pending->host = routing.host;
  pending->ui_thread = std::this_thread::get_id();
  scheme.handler(routing.webview_label, std::move(*built), make_responder(std::move(pending)));
  return S_OK;
}

}  // namespace orvix::host::webview2
