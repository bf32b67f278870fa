// The web view: the engine's ICoreWebView2 interfaces over one core Page. It
// is the page's listener and raises the engine's events to the host's
// handlers, on the UI thread, and turns what the handlers set into the
// page's decisions.
#pragma once

#include <functional>
#include <memory>

#include "dev-runtimes/chromium/core/page.h"
#include "dev-runtimes/chromium/dll/browser_process.h"
#include "dev-runtimes/common/engine_object.h"

namespace orvix::chromium::dll {

using namespace dev_runtimes;  // the COM plumbing shared with the recording runtime

class WebView final
    : public EngineObject<ICoreWebView2_22, ICoreWebView2, ICoreWebView2_2, ICoreWebView2_3,
                          ICoreWebView2_4, ICoreWebView2_5, ICoreWebView2_6, ICoreWebView2_7,
                          ICoreWebView2_8, ICoreWebView2_9, ICoreWebView2_10, ICoreWebView2_11,
                          ICoreWebView2_12, ICoreWebView2_13, ICoreWebView2_14, ICoreWebView2_15,
                          ICoreWebView2_16, ICoreWebView2_17, ICoreWebView2_18, ICoreWebView2_19,
                          ICoreWebView2_20, ICoreWebView2_21>,
      public PageListener {
 public:
  explicit WebView(std::shared_ptr<BrowserProcess> process);

  // The page exists once the browser attached it; until then and after
  // close() calls fail as on a closed web view.
  void attach(Page* page) { page_ = page; }
  void close();
  Page* page() const { return page_; }
  // Where screencast frames go (the controller's window).
  std::function<void(const ScreencastFrame&)> on_frame;

  // ICoreWebView2
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler*,
                                                   EventToken*) override;
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler*,
                                               EventToken*) override;
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler*,
                                                    EventToken*) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler*) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler*,
                                                   EventToken*) override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler*,
                                                   EventToken*) override;
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler*,
                                                     EventToken*) override;
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler*,
                                                     EventToken*) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                          WebResourceContext context) override;
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler*,
                                                     EventToken*) override;
  // ICoreWebView2_4
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler*,
                                                 EventToken*) override;
  // ICoreWebView2_13
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override;
  // ICoreWebView2_22
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds kinds) override;

  // PageListener
  void navigation_starting(const NavigationStarting&, NavigationDecision&) override;
  void content_loading(const ContentLoading&) override;
  void navigation_completed(const NavigationCompleted&) override;
  void document_title_changed(const std::string& title) override;
  void web_message_received(const WebMessage&) override;
  void web_resource_requested(const ResourceRequest&, ResourceDecision&) override;
  void new_window_requested(const NewWindowRequest&, NewWindowDecision&) override;
  void download_starting(const DownloadStarting&, DownloadDecision&) override;
  void download_progress(const DownloadProgress&) override;
  void window_close_requested() override;
  void screencast_frame(const ScreencastFrame&) override;
  void process_failed(ProcessFailure) override;

 private:
  ~WebView() override;

  std::shared_ptr<BrowserProcess> process_;
  Page* page_ = nullptr;
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  EventHandlers<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> web_message_;
  EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  EventHandlers<ICoreWebView2DocumentTitleChangedEventHandler> title_;
  EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> resource_;
  EventHandlers<ICoreWebView2WindowCloseRequestedEventHandler> close_;
  EventHandlers<ICoreWebView2DownloadStartingEventHandler> download_;
};

}  // namespace orvix::chromium::dll
