#include "dev-runtimes/chromium/dll/environment.h"

#include "base/text.h"
#include "dev-runtimes/chromium/dll/controller.h"
#include "dev-runtimes/chromium/dll/event_args.h"
#include "dev-runtimes/chromium/dll/web_view.h"
#include "dev-runtimes/common/guard.h"

namespace orvix::chromium::dll {
namespace {

bool g_started = false;

// One queue for the process, made on the UI thread by the first creation;
// it is never destroyed, since posted work may still be on its way.
UiQueue& ui_queue() {
  static UiQueue* queue = new UiQueue();
  return *queue;
}

class ControllerOptions final
    : public EngineObject<ICoreWebView2ControllerOptions3, ICoreWebView2ControllerOptions,
                          ICoreWebView2ControllerOptions2> {
 public:
  bool in_private = false;
  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
    in_private = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color) override { return S_OK; }
};

class Environment final
    : public EngineObject<ICoreWebView2Environment10, ICoreWebView2Environment,
                          ICoreWebView2Environment2, ICoreWebView2Environment3,
                          ICoreWebView2Environment4, ICoreWebView2Environment5,
                          ICoreWebView2Environment6, ICoreWebView2Environment7,
                          ICoreWebView2Environment8, ICoreWebView2Environment9> {
 public:
  explicit Environment(std::shared_ptr<BrowserProcess> process) : process_(std::move(process)) {}

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    return create_controller(parent, handler);
  }
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
    if (!options) return E_POINTER;
    *options = make_object<ControllerOptions>().detach();
    return S_OK;
  }
  // In-private mode is not mapped: the browser's one profile is used.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions*,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    return create_controller(parent, handler);
  }

  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    if (!response) return E_POINTER;
    *response = nullptr;
    if (status < 100 || status > 999) return E_INVALIDARG;
    auto made = make_object<WebResourceResponse>();
    made->response.status = status;
    made->response.reason = reason ? narrow(reason) : std::string();
    made->response.headers = parse_header_block(headers ? narrow(headers) : std::string());
    made->response.body = read_stream(content);
    *response = made.detach();
    return S_OK;
  }

 private:
  HRESULT create_controller(HWND parent,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (!handler) return E_POINTER;
    if (!IsWindow(parent)) return E_INVALIDARG;
    auto done = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
    auto web_view = make_object<WebView>(process_);
    RECT client{};
    GetClientRect(parent, &client);
    PageOptions options;
    options.metrics = metrics_for(parent, client.right, client.bottom);
    auto process = process_;
    process_->browser().create_page(
        *web_view.get(), options, [process, parent, web_view, done](Result<Page*> page) {
          if (!page) {
            report_failure(page.error().c_str());
            done->Invoke(E_FAIL, nullptr);
            return;
          }
          web_view->attach(*page);
          if (!IsWindow(parent)) {
            web_view->close();
            done->Invoke(E_ABORT, nullptr);
            return;
          }
          auto controller = make_object<Controller>(process, parent, web_view);
          done->Invoke(S_OK, controller.get());
        });
    return S_OK;
  }

  std::shared_ptr<BrowserProcess> process_;
};

std::string read_option(
    ICoreWebView2EnvironmentOptions* options,
    HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) {
  LPWSTR value = nullptr;
  if (!options || FAILED((options->*getter)(&value)) || !value) return {};
  std::string text = narrow(value);
  CoTaskMemFree(value);
  return text;
}

std::optional<std::string> environment_variable(const wchar_t* name) {
  const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring value(length, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), length));
  return narrow(value);
}

// The real runtime's default when the host names no folder: beside the
// executable, "<name>.WebView2".
std::wstring default_user_data_folder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring exe(path, n);
  const size_t dot = exe.find_last_of(L'.');
  return (dot == std::wstring::npos ? exe : exe.substr(0, dot)) + L".WebView2";
}

}  // namespace

bool runtime_started() { return g_started; }

HRESULT create_environment(PCWSTR user_data_folder, IUnknown* options_object,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  if (options_object) {
    options_object->QueryInterface(ICoreWebView2EnvironmentOptions::kIid,
                                   reinterpret_cast<void**>(options.put()));
  }
  BrowserLaunch launch;
  launch.profile_folder = user_data_folder && *user_data_folder ? std::wstring(user_data_folder)
                                                                : default_user_data_folder();
  launch.additional_arguments =
      read_option(options.get(), &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments);
  launch.language = read_option(options.get(), &ICoreWebView2EnvironmentOptions::get_Language);
  launch.environment_arguments = environment_variable(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");

  g_started = true;
  auto done = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  // The process is shared by the environment and everything it makes; the
  // holder lets the ready callback reach it once it exists.
  auto holder = std::make_shared<std::shared_ptr<BrowserProcess>>();
  *holder = std::make_shared<BrowserProcess>(ui_queue(), std::move(launch),
                                             [holder, done](Status status) {
                                               if (!status) {
                                                 report_failure(status.error().c_str());
                                                 done->Invoke(E_FAIL, nullptr);
                                                 // Ends the launcher (and with it any browser)
                                                 // outside this callback, which runs inside the
                                                 // process object.
                                                 ui_queue().post([holder] { holder->reset(); });
                                                 return;
                                               }
                                               auto environment = make_object<Environment>(*holder);
                                               done->Invoke(S_OK, environment.get());
                                               // The environment and its controllers hold the
                                               // process from now on; this creation's own reference
                                               // goes outside the process's callback.
                                               ui_queue().post([holder] { holder->reset(); });
                                             });
  return S_OK;
}

}  // namespace orvix::chromium::dll
