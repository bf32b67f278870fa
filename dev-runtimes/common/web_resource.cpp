#include "dev-runtimes/common/web_resource.h"

#include <shlwapi.h>

namespace orvix::dev_runtimes {

HRESULT HeaderIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
  if (!name || !value) return E_POINTER;
  if (index_ >= headers_.size()) return E_INVALIDARG;
  *name = co_string(headers_.entries()[index_].name);
  *value = co_string(headers_.entries()[index_].value);
  return S_OK;
}

HRESULT HeaderIterator::get_HasCurrentHeader(BOOL* has) {
  if (!has) return E_POINTER;
  *has = index_ < headers_.size();
  return S_OK;
}

HRESULT HeaderIterator::MoveNext(BOOL* has_next) {
  if (!has_next) return E_POINTER;
  if (index_ < headers_.size()) ++index_;
  *has_next = index_ < headers_.size();
  return S_OK;
}

HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** it) {
  if (!it) return E_POINTER;
  *it = make_object<HeaderIterator>(headers_).detach();
  return on_iterate_ ? on_iterate_() : S_OK;
}

WebResourceRequest::WebResourceRequest(std::string uri, std::string method, HttpHeaders headers,
                                       std::string body, IterateHook on_iterate_headers)
    : uri_(std::move(uri)),
      method_(std::move(method)),
      headers_(std::move(headers)),
      body_(std::move(body)),
      on_iterate_headers_(std::move(on_iterate_headers)) {}

HRESULT WebResourceRequest::get_Uri(LPWSTR* uri) { return out_string(uri, uri_); }

HRESULT WebResourceRequest::get_Method(LPWSTR* method) { return out_string(method, method_); }

HRESULT WebResourceRequest::get_Content(IStream** content) {
  if (!content) return E_POINTER;
  *content = body_.empty() ? nullptr
                           : SHCreateMemStream(reinterpret_cast<const BYTE*>(body_.data()),
                                               static_cast<UINT>(body_.size()));
  return S_OK;
}

HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
  if (!headers) return E_POINTER;
  *headers = make_object<RequestHeaders>(headers_, on_iterate_headers_).detach();
  return S_OK;
}

}  // namespace orvix::dev_runtimes
