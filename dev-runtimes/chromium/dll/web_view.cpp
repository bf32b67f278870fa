#include "dev-runtimes/chromium/dll/web_view.h"

#include "base/text.h"
#include "dev-runtimes/chromium/dll/event_args.h"
#include "dev-runtimes/chromium/dll/wine_paths.h"
#include "dev-runtimes/common/guard.h"

namespace orvix::chromium::dll {
namespace {

// What a call on a closed web view answers, as the engine does.
constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

class Settings final
    : public EngineObject<ICoreWebView2Settings9, ICoreWebView2Settings, ICoreWebView2Settings2,
                          ICoreWebView2Settings3, ICoreWebView2Settings4, ICoreWebView2Settings5,
                          ICoreWebView2Settings6, ICoreWebView2Settings7, ICoreWebView2Settings8> {
 public:
  explicit Settings(ComPtr<WebView> view) : view_(std::move(view)) {}

#define ORVIX_RUNTIME_FLAG(method, field)                     \
  HRESULT STDMETHODCALLTYPE method(BOOL value) override {     \
    return update([&](PageSettings& s) { s.field = value; }); \
  }
  ORVIX_RUNTIME_FLAG(put_IsScriptEnabled, script_enabled)
  ORVIX_RUNTIME_FLAG(put_IsStatusBarEnabled, status_bar_enabled)
  ORVIX_RUNTIME_FLAG(put_AreDevToolsEnabled, dev_tools_enabled)
  ORVIX_RUNTIME_FLAG(put_AreDefaultContextMenusEnabled, default_context_menus_enabled)
  ORVIX_RUNTIME_FLAG(put_IsZoomControlEnabled, zoom_control_enabled)
  ORVIX_RUNTIME_FLAG(put_AreBrowserAcceleratorKeysEnabled, browser_accelerator_keys_enabled)
  ORVIX_RUNTIME_FLAG(put_IsGeneralAutofillEnabled, general_autofill_enabled)
  ORVIX_RUNTIME_FLAG(put_IsPinchZoomEnabled, pinch_zoom_enabled)
  ORVIX_RUNTIME_FLAG(put_IsSwipeNavigationEnabled, swipe_navigation_enabled)
  ORVIX_RUNTIME_FLAG(put_IsNonClientRegionSupportEnabled, non_client_region_support_enabled)
#undef ORVIX_RUNTIME_FLAG
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override {
    if (!value) return E_INVALIDARG;
    return update([&](PageSettings& s) { s.user_agent = narrow(value); });
  }

 private:
  template <typename Change>
  HRESULT update(Change change) {
    Page* page = view_->page();
    if (!page) return kClosed;
    PageSettings settings = page->settings();
    change(settings);
    page->apply_settings(settings);
    return S_OK;
  }

  ComPtr<WebView> view_;
};

class Profile final : public EngineObject<ICoreWebView2Profile> {
 public:
  explicit Profile(ComPtr<WebView> view) : view_(std::move(view)) {}
  HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(PreferredColorScheme value) override {
    Page* page = view_->page();
    if (!page) return kClosed;
    switch (value) {
      case kColorSchemeAuto:
        page->set_color_scheme(ColorScheme::kAuto);
        return S_OK;
      case kColorSchemeLight:
        page->set_color_scheme(ColorScheme::kLight);
        return S_OK;
      case kColorSchemeDark:
        page->set_color_scheme(ColorScheme::kDark);
        return S_OK;
    }
    return E_INVALIDARG;
  }

 private:
  ComPtr<WebView> view_;
};

// Moves a finished download from the browser's staging folder to the path the
// host chose (the engine writes it there directly; the browser cannot see
// Windows paths).
void deliver_download(const DownloadProgress& progress) {
  auto staged = windows_path(progress.staged_path);
  if (!staged) {
    report_failure(("download: no Windows path for " + progress.staged_path).c_str());
    return;
  }
  const std::wstring target = widen(progress.result_file_path);
  if (!MoveFileExW(staged->c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    report_failure(("download: cannot move it to " + progress.result_file_path + " (error " +
                    std::to_string(GetLastError()) + ")")
                       .c_str());
  }
}

}  // namespace

WebView::WebView(std::shared_ptr<BrowserProcess> process) : process_(std::move(process)) {}

WebView::~WebView() { close(); }

void WebView::close() {
  if (Page* page = std::exchange(page_, nullptr)) page->close();
  // Closed: no handler runs again, and none keeps us alive.
  navigation_starting_.clear();
  content_loading_.clear();
  navigation_completed_.clear();
  web_message_.clear();
  new_window_.clear();
  title_.clear();
  resource_.clear();
  close_.clear();
  download_.clear();
  on_frame = nullptr;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  if (!settings) return E_POINTER;
  *settings = make_object<Settings>(ComPtr<WebView>::share(this)).detach();
  return S_OK;
}

HRESULT WebView::get_Source(LPWSTR* uri) {
  if (!uri) return E_POINTER;
  *uri = co_string(page_ ? page_->source() : std::string("about:blank"));
  return S_OK;
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (!uri || !*uri) return E_INVALIDARG;
  if (!page_) return kClosed;
  page_->navigate(narrow(uri));
  return S_OK;
}

HRESULT WebView::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                        EventToken* t) {
  return navigation_starting_.add(h, t);
}
HRESULT WebView::add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h, EventToken* t) {
  return content_loading_.add(h, t);
}
HRESULT WebView::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h,
                                         EventToken* t) {
  return navigation_completed_.add(h, t);
}
HRESULT WebView::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                        EventToken* t) {
  return web_message_.add(h, t);
}
HRESULT WebView::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                        EventToken* t) {
  return new_window_.add(h, t);
}
HRESULT WebView::add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* h,
                                          EventToken* t) {
  return title_.add(h, t);
}
HRESULT WebView::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                          EventToken* t) {
  return resource_.add(h, t);
}
HRESULT WebView::add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* h,
                                          EventToken* t) {
  return close_.add(h, t);
}
HRESULT WebView::add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h, EventToken* t) {
  return download_.add(h, t);
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  if (!page_) return kClosed;
  auto done =
      ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(handler);
  page_->add_script_on_document_created(narrow(script), [done](Result<std::string> id) {
    if (!done) return;
    if (!id) {
      report_failure(id.error().c_str());
      done->Invoke(E_FAIL, nullptr);
      return;
    }
    done->Invoke(S_OK, widen(*id).c_str());
  });
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  if (!page_) return kClosed;
  auto done = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::share(handler);
  page_->execute_script(narrow(script), [done](Result<std::string> json) {
    if (!done) return;
    if (!json) {
      done->Invoke(E_FAIL, L"null");
      return;
    }
    done->Invoke(S_OK, widen(*json).c_str());
  });
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) {
  // The older call filters the document's own requests.
  return AddWebResourceRequestedFilterWithRequestSourceKinds(uri, context, kSourceKindsDocument);
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds kinds) {
  if (!uri) return E_INVALIDARG;
  if (!page_) return kClosed;
  if (static_cast<uint32_t>(context) > static_cast<uint32_t>(ResourceContext::kOther)) {
    return E_INVALIDARG;
  }
  page_->add_resource_filter(ResourceFilter{narrow(uri), static_cast<ResourceContext>(context),
                                            static_cast<uint32_t>(kinds)});
  return S_OK;
}

HRESULT WebView::get_Profile(ICoreWebView2Profile** profile) {
  if (!profile) return E_POINTER;
  *profile = make_object<Profile>(ComPtr<WebView>::share(this)).detach();
  return S_OK;
}

// ---- Events from the page ----

void WebView::navigation_starting(const NavigationStarting& event, NavigationDecision& decision) {
  auto args = make_object<NavigationStartingArgs>(event.uri);
  navigation_starting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  decision.cancel = args->cancel;
}

void WebView::content_loading(const ContentLoading&) {
  auto args = make_object<ContentLoadingArgs>();
  content_loading_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

void WebView::navigation_completed(const NavigationCompleted&) {
  auto args = make_object<NavigationCompletedArgs>();
  navigation_completed_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

void WebView::document_title_changed(const std::string&) {
  auto args = make_object<ContentLoadingArgs>();
  title_.raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(args.get()));
}

void WebView::web_message_received(const WebMessage& message) {
  auto args = make_object<WebMessageArgs>(message);
  web_message_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

void WebView::web_resource_requested(const ResourceRequest& request, ResourceDecision& decision) {
  auto outcome = std::make_shared<ResourceOutcome>();
  auto args = make_object<WebResourceRequestedArgs>(request, outcome);
  resource_.raise(static_cast<ICoreWebView2*>(this), args.get());
  if (!outcome->deferred || outcome->completed) {
    // Answered (or let through) while the handlers ran.
    decision.response = outcome->response;
    return;
  }
  decision.defer = true;
  auto self = ComPtr<WebView>::share(this);
  const uint64_t id = request.id;
  outcome->on_complete = [self, id](const std::optional<ResourceResponse>& response) {
    Page* page = self->page();
    if (!page) return;
    if (response) {
      page->respond(id, *response);
    } else {
      page->continue_request(id);
    }
  };
}

void WebView::new_window_requested(const NewWindowRequest&, NewWindowDecision& decision) {
  auto args = make_object<NewWindowArgs>();
  new_window_.raise(static_cast<ICoreWebView2*>(this), args.get());
  decision.handled = args->handled;
}

void WebView::download_starting(const DownloadStarting& download, DownloadDecision& decision) {
  auto args = make_object<DownloadArgs>(download);
  download_.raise(static_cast<ICoreWebView2*>(this), args.get());
  decision = args->decision;
}

void WebView::download_progress(const DownloadProgress& progress) {
  if (progress.state == DownloadState::kCompleted) deliver_download(progress);
}

void WebView::window_close_requested() {
  auto args = make_object<ContentLoadingArgs>();
  close_.raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(args.get()));
}

void WebView::screencast_frame(const ScreencastFrame& frame) {
  if (on_frame) {
    on_frame(frame);
  } else if (page_) {
    page_->ack_frame(frame.ack_id);
  }
}

void WebView::process_failed(ProcessFailure failure) {
  report_failure(failure == ProcessFailure::kBrowserProcessExited
                     ? "the browser process exited"
                     : "the page's renderer process exited");
}

}  // namespace orvix::chromium::dll
