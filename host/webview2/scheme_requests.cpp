#include "host/webview2/scheme_requests.h"

#include <shlwapi.h>

#include <memory>
#include <optional>
#include <utility>

#include "base/text.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/scheme_exchange.h"
#include "host/webview2/co_string.h"
#include "host/webview2/hresult.h"

namespace orvix::host::webview2 {
namespace {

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

// The whole body; nothing past kMaxRequestBody; the stream's error when a
// read fails.
Result<std::optional<std::string>> read_body(ICoreWebView2WebResourceRequest* request) {
  ComPtr<IStream> content;
  if (FAILED(request->get_Content(content.put())) || !content) {
    return std::optional<std::string>(std::string());
  }
  return read_request_body([&content](char* into, size_t room) -> Result<size_t> {
    ULONG read = 0;
    const HRESULT hr = content->Read(into, static_cast<ULONG>(room), &read);
    if (FAILED(hr)) return Error{hresult_text(hr)};
    return size_t{read};
  });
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

// The engine's request while it waits for its answer, on the UI thread.
class WebView2Request final : public EngineRequest {
 public:
  WebView2Request(ComPtr<ICoreWebView2Environment> environment,
                  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args,
                  ComPtr<ICoreWebView2Deferral> deferral)
      : environment_(std::move(environment)),
        args_(std::move(args)),
        deferral_(std::move(deferral)) {}
  // Never answered (withheld, or the web view went first): completed, so
  // that no deferral is left behind.
  ~WebView2Request() override {
    if (deferral_) deferral_->Complete();
  }
  void answer(const HttpResponse& response) override {
    set_response(environment_.get(), args_.get(), engine_response(response));
    std::exchange(deferral_, {})->Complete();
  }

 private:
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args_;
  ComPtr<ICoreWebView2Deferral> deferral_;
};

}  // namespace

std::shared_ptr<SchemeRouting> make_scheme_routing(std::string webview_label, std::string protocol,
                                                   std::vector<CustomScheme> schemes,
                                                   std::shared_ptr<DeferredWork> deferred_work,
                                                   ComPtr<ICoreWebView2Environment> environment) {
  auto open = OpenSchemeRequests::create(
      [deferred_work](std::function<void()> work) { return deferred_work->post(std::move(work)); });
  return std::make_shared<SchemeRouting>(SchemeRouting{std::move(webview_label),
                                                       std::move(protocol), std::move(schemes),
                                                       std::move(environment), std::move(open)});
}

HRESULT route_scheme_request(const SchemeRouting& routing,
                             ICoreWebView2WebResourceRequestedEventArgs* args) {
  routing.open->settle_refused_posts();
  ComPtr<ICoreWebView2WebResourceRequest> request;
  HRESULT hr = args->get_Request(request.put());
  if (FAILED(hr)) return hr;
  LPWSTR uri = nullptr;
  hr = request->get_Uri(&uri);
  if (FAILED(hr)) return hr;
  const std::string url = take_co_string(uri);
  std::vector<std::string> names;
  for (const auto& scheme : routing.schemes) names.push_back(scheme.name);
  const auto match = match_scheme(url, routing.protocol, names);
  if (!match) return S_OK;
  const CustomScheme& scheme = routing.schemes[*match];

  LPWSTR method = nullptr;
  hr = request->get_Method(&method);
  if (FAILED(hr)) return hr;
  RawSchemeRequest raw{take_co_string(method),
                       rewrite_request_url(url, routing.protocol, scheme.name),
                       read_headers(request.get()),
                       {}};
  auto body = read_body(request.get());
  if (!body || !*body) {
    set_response(routing.environment.get(), args,
                 body ? payload_too_large() : bad_request(body.error()));
    return S_OK;
  }
  raw.body = std::move(**body);
  auto built = build_scheme_request(std::move(raw));
  if (!built) {
    set_response(routing.environment.get(), args, bad_request(built.error()));
    return S_OK;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  hr = args->GetDeferral(deferral.put());
  if (FAILED(hr)) return hr;
  SchemeResponder respond = routing.open->open(std::make_unique<WebView2Request>(
      routing.environment, ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::share(args),
      std::move(deferral)));
  scheme.handler(routing.webview_label, std::move(*built), std::move(respond));
  return S_OK;
}

}  // namespace orvix::host::webview2
