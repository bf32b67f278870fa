#include "dev-runtimes/chromium/dll/event_args.h"

#include "base/text.h"

namespace orvix::chromium::dll {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* uri) { return out_string(uri, uri_); }
HRESULT NavigationStartingArgs::put_Cancel(BOOL value) {
  cancel = value;
  return S_OK;
}

HRESULT NewWindowArgs::put_Handled(BOOL value) {
  handled = value;
  return S_OK;
}

HRESULT DownloadOperation::get_Uri(LPWSTR* uri) { return out_string(uri, uri_); }

DownloadArgs::DownloadArgs(const DownloadStarting& download) : uri_(download.uri) {
  decision.result_file_path = download.result_file_path;
}
HRESULT DownloadArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** op) {
  if (!op) return E_POINTER;
  *op = make_object<DownloadOperation>(uri_).detach();
  return S_OK;
}
HRESULT DownloadArgs::put_Cancel(BOOL value) {
  decision.cancel = value;
  return S_OK;
}
HRESULT DownloadArgs::get_ResultFilePath(LPWSTR* path) {
  return out_string(path, decision.result_file_path);
}
HRESULT DownloadArgs::put_ResultFilePath(LPCWSTR path) {
  if (!path || !*path) return E_INVALIDARG;
  decision.result_file_path = narrow(path);
  return S_OK;
}
HRESULT DownloadArgs::put_Handled(BOOL value) {
  decision.handled = value;
  return S_OK;
}

HRESULT WebMessageArgs::get_Source(LPWSTR* source) { return out_string(source, message_.source); }
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  // The engine's answer when the message is not a string.
  if (!message_.text) return E_INVALIDARG;
  return out_string(text, *message_.text);
}

HttpHeaders parse_header_block(std::string_view block) {
  HttpHeaders headers;
  while (!block.empty()) {
    const size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    headers.append(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return headers;
}

std::string read_stream(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  char chunk[16 * 1024];
  for (;;) {
    ULONG read = 0;
    if (FAILED(stream->Read(chunk, sizeof(chunk), &read)) || read == 0) break;
    bytes.append(chunk, read);
  }
  return bytes;
}

WebResourceRequestedArgs::WebResourceRequestedArgs(const ResourceRequest& request,
                                                   std::shared_ptr<ResourceOutcome> outcome)
    : request_(make_object<WebResourceRequest>(request.uri, request.method, request.headers,
                                               request.body)),
      outcome_(std::move(outcome)) {}

HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  if (!request) return E_POINTER;
  *request = ComPtr<ICoreWebView2WebResourceRequest>::share(request_.get()).detach();
  return S_OK;
}

HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  if (!response) {
    outcome_->response.reset();
    return S_OK;
  }
  // Only this runtime's environment makes responses.
  outcome_->response = static_cast<WebResourceResponse*>(response)->response;
  return S_OK;
}

HRESULT WebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  if (!deferral) return E_POINTER;
  if (outcome_->deferred) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  outcome_->deferred = true;
  auto outcome = outcome_;
  *deferral = make_object<Deferral>([outcome] {
                // Completed twice: the engine refuses the second.
                if (outcome->completed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
                outcome->completed = true;
                if (outcome->on_complete) outcome->on_complete(outcome->response);
                return S_OK;
              }).detach();
  return S_OK;
}

}  // namespace orvix::chromium::dll
