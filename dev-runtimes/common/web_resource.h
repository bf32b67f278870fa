// The engine's request-side objects of an intercepted resource request: the
// request (method, URL, headers, body as a memory stream), its header
// collection and iterator, and the deferral a handler takes to answer later.
#pragma once

#include <functional>
#include <string>

#include "base/http.h"
#include "dev-runtimes/common/engine_object.h"

namespace orvix::dev_runtimes {

class HeaderIterator final : public EngineObject<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(HttpHeaders headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override;
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override;

 private:
  HttpHeaders headers_;
  size_t index_ = 0;
};

// What GetIterator answers once the iterator is made (a recording runtime
// notes the call there); unset: S_OK.
using IterateHook = std::function<HRESULT()>;

class RequestHeaders final : public EngineObject<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HttpHeaders headers, IterateHook on_iterate = {})
      : headers_(std::move(headers)), on_iterate_(std::move(on_iterate)) {}
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** it) override;

 private:
  HttpHeaders headers_;
  IterateHook on_iterate_;
};

// Not final: a runtime may count or track its requests.
class WebResourceRequest : public EngineObject<ICoreWebView2WebResourceRequest> {
 public:
  WebResourceRequest(std::string uri, std::string method, HttpHeaders headers, std::string body,
                     IterateHook on_iterate_headers = {});
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
  // No stream at all for a request without a body, as the engine does.
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  std::string uri_;
  std::string method_;
  HttpHeaders headers_;
  std::string body_;
  IterateHook on_iterate_headers_;
};

// Complete() answers what `complete` answers, every time it is called; the
// runtime decides what a second completion means. Not final: a runtime may
// count or track its deferrals.
class Deferral : public EngineObject<ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::function<HRESULT()> complete) : complete_(std::move(complete)) {}
  HRESULT STDMETHODCALLTYPE Complete() override { return complete_(); }

 private:
  std::function<HRESULT()> complete_;
};

}  // namespace orvix::dev_runtimes
