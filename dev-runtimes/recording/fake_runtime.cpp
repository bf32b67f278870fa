#include "dev-runtimes/recording/fake_runtime.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "base/text.h"
#include "dev-runtimes/common/engine_object.h"
#include "dev-runtimes/common/ui_queue.h"
#include "dev-runtimes/common/web_resource.h"
#include "host/webview2/co_string.h"
#include "host/webview2/com_object.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {
template <>
inline const IID& interface_id<IStream>() {
  return IID_IStream;
}
}  // namespace orvix::host::webview2

namespace orvix::host::webview2::fake {
namespace {

// The COM plumbing shared with the Chromium-backed runtime.
namespace common = ::orvix::dev_runtimes;
using common::co_string;
using common::EngineObject;
using common::EventHandlers;

constexpr wchar_t kFakeVersion[] = L"143.0.3650.58";

std::string flag(BOOL value) { return value ? "1" : "0"; }

// Records the call and answers the configured failure, if it is this one.
HRESULT call(const std::string& iface, const std::string& method, const std::string& args = {}) {
  journal().record(iface + "." + method + "(" + args + ")");
  return config().failing_call == method ? E_FAIL : S_OK;
}

// ---- Asynchronous completion through the UI thread's message loop ----

// Created on the first call (on the UI thread) and kept until the process
// ends, as the engine keeps its own.
common::UiQueue& ui_queue() {
  static common::UiQueue* queue = new common::UiQueue();
  return *queue;
}

void later(common::UiQueue::Task task) { ui_queue().post(std::move(task)); }

// ---- Which thread releases the runtime's objects ----

// The runtime's objects belong to the UI thread that made them: a release on
// any other thread is recorded, and each kind's live objects are counted.
struct Lifetimes {
  std::mutex lock;
  std::vector<std::string> off_thread;
  std::map<std::string, int> live;
};

Lifetimes& lifetimes() {
  static Lifetimes l;
  return l;
}

class Tracked {
 public:
  explicit Tracked(const char* type) : type_(type) {
    std::lock_guard guard(lifetimes().lock);
    ++lifetimes().live[type_];
  }
  ~Tracked() {
    std::lock_guard guard(lifetimes().lock);
    --lifetimes().live[type_];
  }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  // Called by every Release, before the count drops.
  void releasing() const {
    if (GetCurrentThreadId() == creator_) return;
    std::lock_guard guard(lifetimes().lock);
    lifetimes().off_thread.push_back(type_);
  }

 private:
  const char* type_;
  DWORD creator_ = GetCurrentThreadId();
};

// A runtime object whose every Release is checked against its thread; `Base`
// is the shared object it records.
template <typename Base>
class RuntimeObject : public Base {
 public:
  template <typename... Args>
  explicit RuntimeObject(const char* type, Args&&... args)
      : Base(std::forward<Args>(args)...), tracked_(type) {}
  ULONG STDMETHODCALLTYPE Release() override {
    tracked_.releasing();
    return Base::Release();
  }

 private:
  Tracked tracked_;
};

// ---- Small runtime objects ----

// Every completion is recorded (and answers the configured failure).
ICoreWebView2Deferral* new_deferral(std::shared_ptr<ResourceOutcome> outcome) {
  return new RuntimeObject<common::Deferral>("Deferral", [outcome] {
    outcome->completed = true;
    return call("Deferral", "Complete");
  });
}

class Response final : public RuntimeObject<EngineObject<ICoreWebView2WebResourceResponse>> {
 public:
  Response() : RuntimeObject("WebResourceResponse") {}
  int status = 0;
  std::string reason, headers, body;
};

// A request body whose stream fails once its bytes are read: only Read is
// what an engine's body stream offers a host.
class BrokenBody final : public ComObject<IStream> {
 public:
  BrokenBody(std::string bytes, HRESULT failure) : bytes_(std::move(bytes)), failure_(failure) {}
  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG room, ULONG* read) override {
    if (read) *read = 0;
    if (offset_ == bytes_.size()) return failure_;
    const ULONG n = static_cast<ULONG>(std::min<size_t>(room, bytes_.size() - offset_));
    std::memcpy(into, bytes_.data() + offset_, n);
    offset_ += n;
    if (read) *read = n;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::string bytes_;
  size_t offset_ = 0;
  HRESULT failure_;
};

class Request final : public RuntimeObject<common::WebResourceRequest> {
 public:
  Request(std::string uri, std::string method, HttpHeaders headers, std::string body,
          common::IterateHook on_iterate_headers)
      : RuntimeObject("WebResourceRequest", std::move(uri), std::move(method), std::move(headers),
                      body, std::move(on_iterate_headers)),
        body_(std::move(body)),
        body_read_result_(config().body_read_result) {}
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (!content || SUCCEEDED(body_read_result_)) {
      return RuntimeObject::get_Content(content);
    }
    *content = new BrokenBody(body_, body_read_result_);
    return S_OK;
  }

 private:
  std::string body_;
  HRESULT body_read_result_;
};

class ResourceArgs final
    : public RuntimeObject<EngineObject<ICoreWebView2WebResourceRequestedEventArgs>> {
 public:
  ResourceArgs(ComPtr<Request> request, std::shared_ptr<ResourceOutcome> outcome)
      : RuntimeObject("WebResourceRequestedEventArgs"),
        request_(std::move(request)),
        outcome_(std::move(outcome)) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = ComPtr<ICoreWebView2WebResourceRequest>::share(request_.get()).detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // Only our own environment makes responses.
    auto* ours = static_cast<Response*>(response);
    outcome_->has_response = true;
    outcome_->status = ours->status;
    outcome_->reason = ours->reason;
    outcome_->headers = ours->headers;
    outcome_->body = ours->body;
    return call("WebResourceRequestedEventArgs", "put_Response", std::to_string(ours->status));
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    outcome_->deferred = true;
    *deferral = new_deferral(outcome_);
    return call("WebResourceRequestedEventArgs", "GetDeferral");
  }

 private:
  ComPtr<Request> request_;
  std::shared_ptr<ResourceOutcome> outcome_;
};

class NavigationArgs final : public EngineObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit NavigationArgs(std::string uri) : uri_(std::move(uri)) {}
  bool cancel = false;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    cancel = value;
    return call("NavigationStartingEventArgs", "put_Cancel", flag(value));
  }

 private:
  std::string uri_;
};

class NewWindowArgs final : public EngineObject<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  bool handled = false;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return call("NewWindowRequestedEventArgs", "put_Handled", flag(value));
  }
};

class DownloadOperation final : public EngineObject<ICoreWebView2DownloadOperation> {
 public:
  explicit DownloadOperation(std::string uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_string(uri_);
    return S_OK;
  }

 private:
  std::string uri_;
};

class DownloadArgs final : public EngineObject<ICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadArgs(std::string uri, std::string path) : uri_(std::move(uri)) {
    outcome.path = std::move(path);
  }
  DownloadOutcome outcome;
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** op) override {
    *op = new DownloadOperation(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    outcome.cancelled = value;
    return call("DownloadStartingEventArgs", "put_Cancel", flag(value));
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    *path = co_string(outcome.path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    outcome.path = journal_text(path);
    return call("DownloadStartingEventArgs", "put_ResultFilePath", outcome.path);
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    outcome.handled = value;
    return call("DownloadStartingEventArgs", "put_Handled", flag(value));
  }

 private:
  std::string uri_;
};

class MessageArgs final : public EngineObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::string source, std::optional<std::string> text)
      : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    *source = co_string(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override {
    *message = nullptr;
    if (!text_) return E_INVALIDARG;
    *message = co_string(*text_);
    return S_OK;
  }

 private:
  std::string source_;
  std::optional<std::string> text_;
};

class EmptyArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs,
                                         ICoreWebView2NavigationCompletedEventArgs> {};

// ---- Settings, profile, controller options ----

// True when `riid` is IUnknown or one of the first `answered` versions.
template <size_t N>
bool offers_version(REFIID riid, const IID* const (&versions)[N], int answered) {
  bool offered = IsEqualIID(riid, IID_IUnknown);
  for (int v = 1; v <= answered && v <= static_cast<int>(N); ++v) {
    offered = offered || IsEqualIID(riid, *versions[v - 1]);
  }
  return offered;
}

class Settings final : public EngineObject<ICoreWebView2Settings9> {
 public:
#define ORVIX_FAKE_FLAG(method)                           \
  HRESULT STDMETHODCALLTYPE method(BOOL value) override { \
    return call("Settings", #method, flag(value));        \
  }
  ORVIX_FAKE_FLAG(put_IsScriptEnabled)
  ORVIX_FAKE_FLAG(put_IsStatusBarEnabled)
  ORVIX_FAKE_FLAG(put_AreDevToolsEnabled)
  ORVIX_FAKE_FLAG(put_AreDefaultContextMenusEnabled)
  ORVIX_FAKE_FLAG(put_IsZoomControlEnabled)
  ORVIX_FAKE_FLAG(put_AreBrowserAcceleratorKeysEnabled)
  ORVIX_FAKE_FLAG(put_IsGeneralAutofillEnabled)
  ORVIX_FAKE_FLAG(put_IsPinchZoomEnabled)
  ORVIX_FAKE_FLAG(put_IsSwipeNavigationEnabled)
  ORVIX_FAKE_FLAG(put_IsNonClientRegionSupportEnabled)
#undef ORVIX_FAKE_FLAG
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override {
    return call("Settings", "put_UserAgent", journal_text(value));
  }

 private:
  bool offers(REFIID riid) const override {
    static const IID* const versions[] = {
        &ICoreWebView2Settings::kIid,  &ICoreWebView2Settings2::kIid,
        &ICoreWebView2Settings3::kIid, &ICoreWebView2Settings4::kIid,
        &ICoreWebView2Settings5::kIid, &ICoreWebView2Settings6::kIid,
        &ICoreWebView2Settings7::kIid, &ICoreWebView2Settings8::kIid,
        &ICoreWebView2Settings9::kIid};
    return offers_version(riid, versions, config().settings_version);
  }
};

class Profile final : public EngineObject<ICoreWebView2Profile> {
 public:
  HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(PreferredColorScheme value) override {
    return call("Profile", "put_PreferredColorScheme", std::to_string(value));
  }
};

class ControllerOptions final : public EngineObject<ICoreWebView2ControllerOptions3> {
 public:
  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
    return call("ControllerOptions", "put_IsInPrivateModeEnabled", flag(value));
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color c) override {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%u,%u,%u,%u", c.a, c.r, c.g, c.b);
    return call("ControllerOptions", "put_DefaultBackgroundColor", buf);
  }

 private:
  bool offers(REFIID riid) const override {
    return IsEqualIID(riid, IID_IUnknown) ||
           IsEqualIID(riid, ICoreWebView2ControllerOptions::kIid) ||
           IsEqualIID(riid, ICoreWebView2ControllerOptions2::kIid) ||
           (config().controller_options3 &&
            IsEqualIID(riid, ICoreWebView2ControllerOptions3::kIid));
  }
};

}  // namespace
}  // namespace orvix::host::webview2::fake

namespace orvix::host::webview2::fake {
namespace {

// Handlers the host registered, by event; Close drops them all, as the
// runtime stops raising events for a closed controller.
struct Handlers {
  EventHandlers<ICoreWebView2WindowCloseRequestedEventHandler> close;
  EventHandlers<ICoreWebView2ContentLoadingEventHandler> content_loading;
  EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigation_completed;
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
  EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> new_window;
  EventHandlers<ICoreWebView2DownloadStartingEventHandler> download;
  EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> message;
  EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> resource;
  EventHandlers<ICoreWebView2DocumentTitleChangedEventHandler> title;
};

// Records the subscription; a missing handler is refused as the engine does.
template <typename T>
HRESULT subscribe(EventHandlers<T>& list, T* handler, EventToken* token, const char* method) {
  const HRESULT added = list.add(handler, token);
  const HRESULT recorded = call("WebView", method);
  return FAILED(added) ? added : recorded;
}

class WebView final : public EngineObject<ICoreWebView2_22> {
 public:
  Handlers handlers;
  std::string source = "about:blank";
  std::string script_result = "null";
  int script_ids = 0;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = new Settings();
    return call("WebView", "get_Settings");
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = co_string(source);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    source = journal_text(uri);
    return call("WebView", "Navigate", source);
  }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventToken* t) override {
    return subscribe(handlers.navigation_starting, h, t, "add_NavigationStarting");
  }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h,
                                               EventToken* t) override {
    return subscribe(handlers.content_loading, h, t, "add_ContentLoading");
  }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h,
                                                    EventToken* t) override {
    return subscribe(handlers.navigation_completed, h, t, "add_NavigationCompleted");
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    const HRESULT hr = call("WebView", "AddScriptToExecuteOnDocumentCreated", journal_text(script));
    auto done =
        ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(handler);
    const std::wstring id = std::to_wstring(++script_ids);
    later([done, id, hr] {
      journal().record("Completed.AddScriptToExecuteOnDocumentCreated(" + narrow(id) + ")");
      if (done) done->Invoke(hr, id.c_str());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* h) override {
    auto done = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::share(h);
    const std::wstring result = widen(script_result);
    later([done, result] {
      if (done) done->Invoke(S_OK, result.c_str());
    });
    return call("WebView", "ExecuteScript", journal_text(script));
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   EventToken* t) override {
    return subscribe(handlers.message, h, t, "add_WebMessageReceived");
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   EventToken* t) override {
    return subscribe(handlers.new_window, h, t, "add_NewWindowRequested");
  }
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(
      ICoreWebView2DocumentTitleChangedEventHandler* h, EventToken* t) override {
    return subscribe(handlers.title, h, t, "add_DocumentTitleChanged");
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* h, EventToken* t) override {
    return subscribe(handlers.resource, h, t, "add_WebResourceRequested");
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                          WebResourceContext context) override {
    return call("WebView", "AddWebResourceRequestedFilter",
                journal_text(uri) + ", " + std::to_string(context));
  }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* h, EventToken* t) override {
    return subscribe(handlers.close, h, t, "add_WindowCloseRequested");
  }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h,
                                                 EventToken* t) override {
    return subscribe(handlers.download, h, t, "add_DownloadStarting");
  }
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override {
    *profile = new Profile();
    return call("WebView", "get_Profile");
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds kinds) override {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%X", static_cast<unsigned>(kinds));
    return call("WebView", "AddWebResourceRequestedFilterWithRequestSourceKinds",
                journal_text(uri) + ", " + std::to_string(context) + ", " + buf);
  }

 private:
  bool offers(REFIID riid) const override {
    static const IID* const versions[] = {
        &ICoreWebView2::kIid,    &ICoreWebView2_2::kIid,  &ICoreWebView2_3::kIid,
        &ICoreWebView2_4::kIid,  &ICoreWebView2_5::kIid,  &ICoreWebView2_6::kIid,
        &ICoreWebView2_7::kIid,  &ICoreWebView2_8::kIid,  &ICoreWebView2_9::kIid,
        &ICoreWebView2_10::kIid, &ICoreWebView2_11::kIid, &ICoreWebView2_12::kIid,
        &ICoreWebView2_13::kIid, &ICoreWebView2_14::kIid, &ICoreWebView2_15::kIid,
        &ICoreWebView2_16::kIid, &ICoreWebView2_17::kIid, &ICoreWebView2_18::kIid,
        &ICoreWebView2_19::kIid, &ICoreWebView2_20::kIid, &ICoreWebView2_21::kIid,
        &ICoreWebView2_22::kIid};
    return offers_version(riid, versions, config().webview_version);
  }
};

LRESULT CALLBACK engine_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND create_engine_window(HWND host) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = engine_window_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VelmoraFakeEngineWindow";
  RegisterClassW(&wc);
  RECT client{};
  GetClientRect(host, &client);
  return CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                         client.bottom, host, nullptr, wc.hInstance, nullptr);
}

class Controller final : public EngineObject<ICoreWebView2Controller4> {
 public:
  Controller(HWND parent, ComPtr<WebView> webview)
      : parent_(parent), webview_(std::move(webview)), engine_(create_engine_window(parent)) {}

  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    return call("Controller", "put_IsVisible", flag(visible));
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
    return call("Controller", "put_Bounds",
                std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) override {
    return call("Controller", "MoveFocus", std::to_string(reason));
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    *parent = parent_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    return call("Controller", "NotifyParentWindowPositionChanged");
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    // A closed controller raises nothing more.
    if (webview_) webview_->handlers = Handlers{};
    return call("Controller", "Close");
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webview) override {
    *webview = ComPtr<ICoreWebView2>::share(webview_.get()).detach();
    return call("Controller", "get_CoreWebView2");
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color c) override {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%u,%u,%u,%u", c.a, c.r, c.g, c.b);
    return call("Controller", "put_DefaultBackgroundColor", buf);
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override {
    return call("Controller", "put_AllowExternalDrop", flag(value));
  }
  HWND engine_window() const { return engine_; }

 private:
  bool offers(REFIID riid) const override {
    return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, ICoreWebView2Controller::kIid) ||
           IsEqualIID(riid, ICoreWebView2Controller2::kIid) ||
           IsEqualIID(riid, ICoreWebView2Controller3::kIid) ||
           (config().controller4 && IsEqualIID(riid, ICoreWebView2Controller4::kIid));
  }

  HWND parent_;
  ComPtr<WebView> webview_;
  HWND engine_;
};

// The live objects of the one web view a test drives.
struct State {
  ComPtr<WebView> webview;
  HWND engine_window = nullptr;
};

State& state() {
  static State s;
  return s;
}

void deliver_controller(ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done,
                        HWND parent) {
  later([done, parent] {
    const HRESULT result = config().controller_result;
    journal().record("Completed.CreateCoreWebView2Controller(" + std::to_string(result) + ")");
    if (FAILED(result)) {
      done->Invoke(result, nullptr);
      return;
    }
    auto webview = ComPtr<WebView>::adopt(new WebView());
    auto controller = ComPtr<Controller>::adopt(new Controller(parent, webview));
    state().webview = webview;
    state().engine_window = controller->engine_window();
    done->Invoke(S_OK, controller.get());
  });
}

class EnvironmentObject : public EngineObject<ICoreWebView2Environment10> {
 private:
  bool offers(REFIID riid) const override {
    static const IID* const versions[] = {
        &ICoreWebView2Environment::kIid,  &ICoreWebView2Environment2::kIid,
        &ICoreWebView2Environment3::kIid, &ICoreWebView2Environment4::kIid,
        &ICoreWebView2Environment5::kIid, &ICoreWebView2Environment6::kIid,
        &ICoreWebView2Environment7::kIid, &ICoreWebView2Environment8::kIid,
        &ICoreWebView2Environment9::kIid, &ICoreWebView2Environment10::kIid};
    return offers_version(riid, versions, config().environment10 ? 10 : 9);
  }
};

class Environment final : public RuntimeObject<EnvironmentObject> {
 public:
  Environment() : RuntimeObject("Environment") {}
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    deliver_controller(
        ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler), parent);
    return call("Environment", "CreateCoreWebView2Controller", parent ? "host" : "null");
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    const HRESULT hr = call("Environment", "CreateWebResourceResponse",
                            std::to_string(status) + ", " + journal_text(reason));
    if (config().refuse_responses && status != 400) return E_INVALIDARG;
    auto* made = new Response();
    made->status = status;
    made->reason = journal_text(reason);
    made->headers = journal_text(headers);
    if (content) {
      char chunk[512];
      ULONG read = 0;
      while (SUCCEEDED(content->Read(chunk, sizeof(chunk), &read)) && read) {
        made->body.append(chunk, read);
      }
    }
    *response = made;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
    *options = new ControllerOptions();
    return call("Environment10", "CreateCoreWebView2ControllerOptions");
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions*,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    deliver_controller(
        ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler), parent);
    return call("Environment10", "CreateCoreWebView2ControllerWithOptions",
                parent ? "host" : "null");
  }
};

// What the host's options object answers, read through its interfaces as
// the runtime would.
void record_options(ICoreWebView2EnvironmentOptions* options) {
  if (!options) {
    journal().record("Options(null)");
    return;
  }
  LPWSTR value = nullptr;
  options->get_AdditionalBrowserArguments(&value);
  journal().record("Options.AdditionalBrowserArguments(" + journal_text(value) + ")");
  CoTaskMemFree(value);
  value = nullptr;
  options->get_Language(&value);
  journal().record("Options.Language(" + journal_text(value) + ")");
  CoTaskMemFree(value);
  value = nullptr;
  options->get_TargetCompatibleBrowserVersion(&value);
  journal().record("Options.TargetCompatibleBrowserVersion(" + journal_text(value) + ")");
  CoTaskMemFree(value);
  ComPtr<ICoreWebView2EnvironmentOptions6> options6;
  if (SUCCEEDED(options->QueryInterface(ICoreWebView2EnvironmentOptions6::kIid,
                                        reinterpret_cast<void**>(options6.put())))) {
    BOOL enabled = TRUE;
    options6->get_AreBrowserExtensionsEnabled(&enabled);
    journal().record("Options.AreBrowserExtensionsEnabled(" + flag(enabled) + ")");
  }
  ComPtr<ICoreWebView2EnvironmentOptions8> options8;
  if (SUCCEEDED(options->QueryInterface(ICoreWebView2EnvironmentOptions8::kIid,
                                        reinterpret_cast<void**>(options8.put())))) {
    ScrollbarStyle style = kScrollbarStyleFluentOverlay;
    options8->get_ScrollBarStyle(&style);
    journal().record("Options.ScrollBarStyle(" + std::to_string(style) + ")");
  }
}

template <typename Handler, typename Args>
void raise(const EventHandlers<Handler>& handlers, Args* args) {
  handlers.raise(static_cast<ICoreWebView2*>(state().webview.get()), args);
}

}  // namespace

void Journal::record(std::string entry) {
  std::lock_guard guard(lock_);
  if (!mirror_.empty()) {
    std::ofstream(mirror_, std::ios::app) << entry << "\n";
  }
  entries_.push_back(std::move(entry));
}

std::vector<std::string> Journal::entries() const {
  std::lock_guard guard(lock_);
  return entries_;
}

void Journal::clear() {
  std::lock_guard guard(lock_);
  entries_.clear();
}

void Journal::mirror_to(std::string path) {
  std::lock_guard guard(lock_);
  mirror_ = std::move(path);
}

Journal& journal() {
  static Journal j;
  return j;
}

std::string journal_text(PCWSTR value) { return value ? narrow(value) : std::string("null"); }

FakeConfig& config() {
  static FakeConfig c;
  return c;
}

void reset(FakeConfig c) {
  config() = std::move(c);
  journal().clear();
  state() = State{};
  std::lock_guard guard(lifetimes().lock);
  lifetimes().off_thread.clear();
}

HRESULT STDAPICALLTYPE get_available_browser_version(PCWSTR browser_folder, LPWSTR* version) {
  journal().record("Loader.GetAvailableCoreWebView2BrowserVersionString(" +
                   journal_text(browser_folder) + ")");
  if (!version) return E_POINTER;
  *version = nullptr;
  if (!config().runtime_installed) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  *version = copy_to_co_string(kFakeVersion);
  return S_OK;
}

HRESULT STDAPICALLTYPE create_environment_with_options(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  journal().record("Loader.CreateCoreWebView2EnvironmentWithOptions(" +
                   journal_text(browser_folder) + ", " + journal_text(user_data_folder) + ")");
  record_options(options);
  if (!handler) return E_POINTER;
  if (!config().runtime_installed) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  if (!config().environment_completes) return S_OK;
  auto done = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  later([done] {
    const HRESULT result = config().environment_result;
    journal().record("Completed.CreateCoreWebView2EnvironmentWithOptions(" +
                     std::to_string(result) + ")");
    if (FAILED(result)) {
      done->Invoke(result, nullptr);
      return;
    }
    auto environment = ComPtr<Environment>::adopt(new Environment());
    done->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

const Loader* fake_loader() {
  static const Loader loader{create_environment_with_options, get_available_browser_version};
  return &loader;
}

bool raise_navigation_starting(const std::string& uri) {
  auto args = ComPtr<NavigationArgs>::adopt(new NavigationArgs(uri));
  raise(state().webview->handlers.navigation_starting, args.get());
  return args->cancel;
}

bool raise_new_window(const std::string& uri) {
  journal().record("Raise.NewWindowRequested(" + uri + ")");
  auto args = ComPtr<NewWindowArgs>::adopt(new NewWindowArgs());
  raise(state().webview->handlers.new_window, args.get());
  return args->handled;
}

DownloadOutcome raise_download(const std::string& uri, const std::string& proposed_path) {
  auto args = ComPtr<DownloadArgs>::adopt(new DownloadArgs(uri, proposed_path));
  raise(state().webview->handlers.download, args.get());
  return args->outcome;
}

std::shared_ptr<ResourceOutcome> raise_resource_request(
    const std::string& method, const std::string& uri,
    std::vector<std::pair<std::string, std::string>> headers, const std::string& body) {
  auto outcome = std::make_shared<ResourceOutcome>();
  HttpHeaders request_headers;
  for (const auto& [name, value] : headers) request_headers.append(name, value);
  auto request =
      ComPtr<Request>::adopt(new Request(uri, method, std::move(request_headers), body,
                                         [] { return call("HttpRequestHeaders", "GetIterator"); }));
  auto args = ComPtr<ResourceArgs>::adopt(new ResourceArgs(request, outcome));
  raise(state().webview->handlers.resource, args.get());
  return outcome;
}

void raise_web_message(const std::string& source, const std::optional<std::string>& message) {
  auto args = ComPtr<MessageArgs>::adopt(new MessageArgs(source, message));
  raise(state().webview->handlers.message, args.get());
}

void raise_close_requested() {
  raise(state().webview->handlers.close, static_cast<IUnknown*>(nullptr));
}

void raise_content_loading() {
  auto args = ComPtr<EmptyArgs>::adopt(new EmptyArgs());
  raise(state().webview->handlers.content_loading,
        static_cast<ICoreWebView2ContentLoadingEventArgs*>(args.get()));
}

void raise_navigation_completed() {
  auto args = ComPtr<EmptyArgs>::adopt(new EmptyArgs());
  raise(state().webview->handlers.navigation_completed,
        static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.get()));
}

void set_script_result(std::string json) {
  if (state().webview) state().webview->script_result = std::move(json);
}

std::vector<std::string> off_thread_releases() {
  std::lock_guard guard(lifetimes().lock);
  return lifetimes().off_thread;
}

int live_objects(const std::string& type) {
  std::lock_guard guard(lifetimes().lock);
  return lifetimes().live[type];
}

HWND engine_window() { return state().engine_window; }
bool has_web_view() { return static_cast<bool>(state().webview); }

}  // namespace orvix::host::webview2::fake
