// The engine's event-argument objects, filled from the core's records and
// read back into its decisions once the handlers have run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/http.h"
#include "dev-runtimes/chromium/core/page_events.h"
#include "dev-runtimes/common/engine_object.h"
#include "dev-runtimes/common/web_resource.h"

namespace orvix::chromium::dll {

using namespace dev_runtimes;  // the COM plumbing shared with the recording runtime

class NavigationStartingArgs final : public EngineObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit NavigationStartingArgs(std::string uri) : uri_(std::move(uri)) {}
  bool cancel = false;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;

 private:
  std::string uri_;
};

// ContentLoading and NavigationCompleted: the host reads nothing from them.
// WindowCloseRequested and DocumentTitleChanged hand a plain object: one of
// these serves.
class ContentLoadingArgs final : public EngineObject<ICoreWebView2ContentLoadingEventArgs> {};
class NavigationCompletedArgs final
    : public EngineObject<ICoreWebView2NavigationCompletedEventArgs> {};

class NewWindowArgs final : public EngineObject<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  bool handled = false;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
};

class DownloadOperation final : public EngineObject<ICoreWebView2DownloadOperation> {
 public:
  explicit DownloadOperation(std::string uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;

 private:
  std::string uri_;
};

class DownloadArgs final : public EngineObject<ICoreWebView2DownloadStartingEventArgs> {
 public:
  explicit DownloadArgs(const DownloadStarting& download);
  DownloadDecision decision;
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** op) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override;
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;

 private:
  std::string uri_;
};

class WebMessageArgs final : public EngineObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  explicit WebMessageArgs(WebMessage message) : message_(std::move(message)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

 private:
  WebMessage message_;
};

// A response made by the environment: what the host handed it, with the
// header block parsed and the stream read.
class WebResourceResponse final : public EngineObject<ICoreWebView2WebResourceResponse> {
 public:
  ResourceResponse response;
};

// "Name: value" lines, separated by CR LF or LF, as the host writes them;
// lines without a colon are skipped.
HttpHeaders parse_header_block(std::string_view block);
// The whole stream, from its current position.
std::string read_stream(IStream* stream);

// What the handlers made of a resource request: a response set at once, a
// deferral (completed later, with or without a response), or nothing.
struct ResourceOutcome {
  std::optional<ResourceResponse> response;
  bool deferred = false;
  // Runs when the deferral completes, with the response set by then.
  std::function<void(const std::optional<ResourceResponse>&)> on_complete;
  bool completed = false;
};

class WebResourceRequestedArgs final
    : public EngineObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  WebResourceRequestedArgs(const ResourceRequest& request,
                           std::shared_ptr<ResourceOutcome> outcome);
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

 private:
  ComPtr<WebResourceRequest> request_;
  std::shared_ptr<ResourceOutcome> outcome_;
};

}  // namespace orvix::chromium::dll
