/*
 * Creates and wires up a web view inside a native main window through the engine's COM interfaces.
 * WebView::create hands the setup and hooks to a one-shot WebViewBuilder, whose run() prepares the
 * profile folder, checks the runtime, initializes COM and builds an environment plan. Its build()
 * then goes through fixed steps: host window, environment, controller, settings, event handlers,
 * showing and sizing. The engine's asynchronous steps are waited on by pumping messages until
 * their completion handlers fire. Any failing step aborts creation, and the half-built WebView is
 * dropped with the builder.
 */
#include "host/webview2/web_view.h"

#include <shlobj.h>

#include <map>
#include <mutex>

#include "base/system_error.h"
#include "base/text.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/environment_plan.h"
#include "host/engine/missing_runtime.h"
#include "host/engine/profile_folder.h"
#include "host/engine/settings_plan.h"
#include "host/shell/callback_guard.h"
#include "host/webview2/co_string.h"
#include "host/webview2/com_object.h"
#include "host/webview2/deferred_work.h"
#include "host/webview2/environment_options.h"
#include "host/webview2/hresult.h"
#include "host/webview2/main_window_subclass.h"
#include "host/webview2/message_wait.h"
#include "host/webview2/missing_runtime_dialog.h"
#include "host/webview2/settings.h"

namespace orvix::host::webview2 {
namespace {

constexpr wchar_t kHostWindowClass[] = L"VelmoraWebViewHost";

// Returns nothing when the shell call fails or yields no path. CoTaskMemFree accepts null, so the
// path is freed on both branches.
std::optional<std::string> local_app_data_folder() {
  PWSTR path = nullptr;
  std::optional<std::string> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path) {
    folder = narrow(path);
  }
  CoTaskMemFree(path);
  return folder;
}

bool is_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Win32 calls rather than std::filesystem: the library's file-system support
// pulls its whole locale and stream machinery into the static executable,
// several hundred kilobytes for this one folder.
Status ensure_folder(const std::string& folder) {
  // An existing path of any kind counts as done, whether it is a file or a folder.
  const std::wstring path = widen(folder);
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return ok_status();
  // Missing parents first; if one cannot be made, the last step says why.
  for (size_t at = path.find_first_of(L"\\/", 1); at != std::wstring::npos;
       at = path.find_first_of(L"\\/", at + 1)) {
    // Results are ignored on purpose: ancestors that already exist fail harmlessly, and the drive
    // root is skipped because the search starts at index 1.
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  if (CreateDirectoryW(path.c_str(), nullptr)) return ok_status();
  const DWORD code = GetLastError();
  // Made by someone else meanwhile: as good as made here.
  if (is_directory(path)) return ok_status();
  return Error{system_error_text(code)};
}

// Web views that share a profile folder share the engine's context for it.
struct ProfileContext {
  // Empty when the engine uses its default profile location.
  std::optional<std::string> folder;
};

// Hands out one shared context per folder for as long as some holder keeps it. The map holds only
// weak references, so a slot whose context has died is refilled with a new one. No folder and an
// empty folder share the empty-string key.
std::shared_ptr<ProfileContext> profile_context(const std::optional<std::string>& folder) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<ProfileContext>> contexts;
  std::lock_guard guard(lock);
  // operator[] creates an empty slot on the first request for a folder; its lock() then yields
  // null and a new context is made.
  auto& slot = contexts[folder.value_or(std::string())];
  auto context = slot.lock();
  if (!context) {
    context = std::make_shared<ProfileContext>(ProfileContext{folder});
    slot = context;
  }
  return context;
}

LRESULT CALLBACK host_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Every message runs inside host::guard, with 0 passed as its first argument.
  return host::guard<LRESULT>(0, [&]() -> LRESULT {
    if (msg == WM_SETFOCUS) {
      // Focus given to the host belongs to the engine's own window inside it.
      if (HWND engine = GetWindow(hwnd, GW_CHILD)) SetFocus(engine);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  });
}

// Creates the child window the engine's controller is parented to, sized to the main window's
// current client area at position 0,0.
Result<HWND> create_host_window(HWND main, bool visible) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = host_window_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kHostWindowClass;
  // A failure here is not checked; a class that is truly missing makes CreateWindowExW fail below.
  RegisterClassExW(&wc);  // already registered by an earlier web view: fine
  RECT client{};
  GetClientRect(main, &client);
  DWORD style = WS_CHILD | WS_CLIPCHILDREN;
  if (visible) style |= WS_VISIBLE;
  HWND host = CreateWindowExW(0, kHostWindowClass, nullptr, style, 0, 0, client.right - client.left,
                              client.bottom - client.top, main, nullptr, wc.hInstance, nullptr);
  if (!host) return webview2_failure(HRESULT_FROM_WIN32(GetLastError()));
  // Raises the host above its siblings without moving, resizing or activating it; the async flag
  // keeps the call from waiting on the window's thread.
  SetWindowPos(host, HWND_TOP, 0, 0, 0, 0,
               SWP_ASYNCWINDOWPOS | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  return host;
}

// Asks for the user's UI language as a locale name. The returned string is always 32 units long,
// with the name followed by zero padding.
std::u16string user_language_buffer() {
  wchar_t buffer[32] = {};
  LCIDToLocaleName(GetUserDefaultUILanguage(), buffer, 32, LOCALE_ALLOW_NEUTRAL_NAMES);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), 32);
}

// An engine completion carried out of its handler.
template <typename T>
struct Completion {
  // Set by the handler once the engine answers; until then wait_for keeps pumping messages.
  std::optional<HRESULT> code;
  ComPtr<T> value;
};

// Checks in order: a failed message wait, a failed engine code, then a success that delivered no
// object, which is reported as E_POINTER.
template <typename T>
Result<ComPtr<T>> wait_for(const std::shared_ptr<Completion<T>>& completion) {
  auto waited = pump_messages_until([&] { return completion->code.has_value(); });
  if (!waited) return Error{waited.error()};
  if (FAILED(*completion->code)) return webview2_failure(*completion->code);
  if (!completion->value) return webview2_failure(E_POINTER);
  return completion->value;
}

// Copies the channels field by field into the engine's colour, in the order a, r, g, b.
Color engine_color(Argb c) { return Color{c.a, c.r, c.g, c.b}; }

PreferredColorScheme scheme_for(Theme theme) {
  return theme == Theme::kDark ? kColorSchemeDark : kColorSchemeLight;
}

Status check(HRESULT hr) {
  if (FAILED(hr)) return webview2_failure(hr);
  return ok_status();
}

// An empty string stands in when there is no sender or the engine cannot report the URL.
std::string source_of(ICoreWebView2* sender) {
  LPWSTR source = nullptr;
  if (!sender || FAILED(sender->get_Source(&source))) return {};
  return take_co_string(source);
}

}  // namespace

// Runs the creation sequence; every engine step fails the creation with the
// engine's error.
class WebViewBuilder {
 public:
  WebViewBuilder(WebViewSetup setup, WebViewHooks hooks)
      : setup_(std::move(setup)), hooks_(std::move(hooks)), view_(new WebView()) {}

  // Order matters here. The profile folder is settled and created before anything else, the
  // missing-runtime dialog appears before COM is touched, and only engine-step errors go through
  // create_webview_error.
  Result<std::unique_ptr<WebView>> run() {
    const WebViewOptions& options = setup_.options;
    view_->main_ = setup_.main_window;
    auto folder =
        profile_folder(local_app_data_folder(), setup_.identifier, options.data_directory);
    if (!folder) return Error{folder.error()};
    // A null inner optional means no explicit folder, so nothing is created on disk.
    if (*folder) {
      auto created = ensure_folder(**folder);
      if (!created) return Error{created.error()};
    }
    view_->profile_folder_ = *folder;

    if (!setup_.runtime_available) {
      if (setup_.show_missing_runtime) {
        // A custom callback replaces the built-in dialog; either way creation fails with
        // kMissingRuntimeError.
        setup_.show_missing_runtime();
      } else {
        show_missing_runtime_dialog();
      }
      return Error{std::string(kMissingRuntimeError)};
    }
    context_ = profile_context(*folder);
    // The result is not checked, so COM already being initialized on this thread does not stop
    // creation.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A declaration the engine could not be started with is no engine
    // failure: its text stands as it is ("Invalid proxy url").
    auto plan = environment_plan(setup_.options, user_language_buffer());
    if (!plan) return Error{plan.error()};
    plan_ = std::move(*plan);

    auto engine_steps = build();
    if (!engine_steps) return Error{create_webview_error(engine_steps.error())};
    return std::move(view_);
  }

 private:
  // The host window comes first because the controller is created inside it. Handlers are
  // installed before the page is shown, and sizing runs last, once the controller is visible.
  Status build() {
    auto host = create_host_window(setup_.main_window, /*visible=*/true);
    if (!host) return Error{host.error()};
    view_->host_ = *host;
    if (auto s = create_environment(); !s) return s;
    if (auto s = create_controller(); !s) return s;
    if (auto s = prepare_web_view(); !s) return s;
    if (auto s = apply_settings(); !s) return s;
    if (auto s = install_handlers(); !s) return s;
    subclass_main_window(setup_.main_window, view_->controller_);
    if (auto s = show(); !s) return s;
    if (setup_.options.drag_drop_enabled) enable_file_drops();
    fit_to_client_area(setup_.main_window, view_->controller_.get());
    return ok_status();
  }

  Status create_environment() {
    // A loader supplied in the setup takes precedence; without either one, creation fails with
    // ERROR_MOD_NOT_FOUND.
    const Loader* loader = setup_.loader ? setup_.loader : webview2::loader();
    if (!loader) return webview2_failure(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    auto options = make_environment_options(plan_);
    // The completion sits in a shared_ptr captured by the handler, so a late callback still writes
    // to live memory even after this step has returned early.
    auto done = std::make_shared<Completion<ICoreWebView2Environment>>();
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [done](HRESULT code, ICoreWebView2Environment* environment) {
          done->code = code;
          // share adds a reference because the object passed to the handler is only borrowed for
          // the call.
          done->value = ComPtr<ICoreWebView2Environment>::share(environment);
          return S_OK;
        });
    // With no profile folder this passes an empty string, and the engine chooses its own location.
    const std::wstring folder = widen(view_->profile_folder_.value_or(std::string()));
    if (auto s = check(
            loader->create_environment(nullptr, folder.c_str(), options.get(), handler.get()));
        !s) {
      return s;
    }
    auto environment = wait_for(done);
    if (!environment) return Error{environment.error()};
    view_->environment_ = std::move(*environment);
    return ok_status();
  }

  Status create_controller() {
    auto done = std::make_shared<Completion<ICoreWebView2Controller>>();
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [done](HRESULT code, ICoreWebView2Controller* controller) {
          done->code = code;
          done->value = ComPtr<ICoreWebView2Controller>::share(controller);
          return S_OK;
        });
    const auto background = default_background(setup_.options);
    // Newer environments take creation options, which carry the background colour and private
    // mode. Older ones fall back to plain creation without either setting.
    if (auto environment10 = view_->environment_.query<ICoreWebView2Environment10>()) {
      ComPtr<ICoreWebView2ControllerOptions> options;
      if (auto s = check(environment10->CreateCoreWebView2ControllerOptions(options.put())); !s) {
        return s;
      }
      if (background) {
        // The background is applied here only when the options object supports it;
        // prepare_web_view sets it again on the controller.
        if (auto options3 = options.query<ICoreWebView2ControllerOptions3>()) {
          if (auto s = check(options3->put_DefaultBackgroundColor(engine_color(*background))); !s) {
            return s;
          }
        }
      }
      if (auto s = check(options->put_IsInPrivateModeEnabled(setup_.options.incognito)); !s) {
        return s;
      }
      if (auto s = check(environment10->CreateCoreWebView2ControllerWithOptions(
              view_->host_, options.get(), handler.get()));
          !s) {
        return s;
      }
    } else if (auto s = check(
                   view_->environment_->CreateCoreWebView2Controller(view_->host_, handler.get()));
               !s) {
      return s;
    }
    auto controller = wait_for(done);
    if (!controller) return Error{controller.error()};
    view_->controller_ = std::move(*controller);
    return ok_status();
  }

  Status prepare_web_view() {
    // get_CoreWebView2 can succeed yet leave the pointer null, so both outcomes are checked.
    if (auto s = check(view_->controller_->get_CoreWebView2(view_->webview_.put())); !s) return s;
    if (!view_->webview_) return webview2_failure(E_POINTER);
    if (auto s = view_->set_color_scheme(setup_.theme); !s) return s;
    if (auto background = default_background(setup_.options)) {
      if (auto controller2 = view_->controller_.query<ICoreWebView2Controller2>()) {
        return check(controller2->put_DefaultBackgroundColor(engine_color(*background)));
      }
    }
    return ok_status();
  }

  Status apply_settings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (auto s = check(view_->webview_->get_Settings(settings.put())); !s) return s;
    if (!settings) return webview2_failure(E_POINTER);
    // Settings are applied in the order the plan lists them, and the first failing call stops the
    // rest.
    for (const auto& call : settings_plan(setup_.options)) {
      if (auto s = check(apply_setting(settings, call)); !s) return s;
    }
    return ok_status();
  }

  Status install_handlers();
  Status add_script(const std::string& script);
  Status install_schemes();

  Status show() {
    if (auto s = check(view_->controller_->put_IsVisible(TRUE)); !s) return s;
    // Focus is moved only when the options ask for it, and only after the controller is visible.
    if (setup_.options.focus) return check(view_->controller_->MoveFocus(kMoveFocusProgrammatic));
    return ok_status();
  }

  void enable_file_drops() {
    // The engine's own handling of external drops is switched off, so files dropped on the page go
    // to the drop targets registered on the host. The result of this call is not checked.
    if (auto controller4 = view_->controller_.query<ICoreWebView2Controller4>()) {
      controller4->put_AllowExternalDrop(FALSE);
    }
    // Registering a drop target needs OLE on this thread.
    OleInitialize(nullptr);
    register_drop_targets(view_->host_, hooks_.on_drag);
  }

  WebViewSetup setup_;
  WebViewHooks hooks_;
  std::unique_ptr<WebView> view_;
  // Holds the profile context for the folder while the builder is alive.
  std::shared_ptr<ProfileContext> context_;
  EnvironmentPlan plan_;
};

Status WebViewBuilder::add_script(const std::string& script) {
  // The HRESULT passed to the completion, waited for the same way as wait_for does.
  auto done = std::make_shared<std::optional<HRESULT>>();
  auto handler = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [done](HRESULT code, LPCWSTR) {
        *done = code;
        return S_OK;
      });
  if (auto s = check(view_->webview_->AddScriptToExecuteOnDocumentCreated(widen(script).c_str(),
                                                                          handler.get()));
      !s) {
    return s;
  }
  auto waited = pump_messages_until([&] { return done->has_value(); });
  if (!waited) return waited;
  // Reports the engine's completion code, which can fail even after the add call itself succeeded.
  return check(**done);
}

Status WebViewBuilder::install_schemes() {
  // With no custom schemes, no filter, deferred-work hook or request handler is installed.
  if (hooks_.schemes.empty()) return ok_status();
  ICoreWebView2* webview = view_->webview_.get();
  const std::string protocol(scheme_protocol(setup_.options.use_https_scheme));
  auto webview22 = view_->webview_.query<ICoreWebView2_22>();
  for (const auto& scheme : hooks_.schemes) {
    const std::wstring filter = widen(scheme_filter(protocol, scheme.name));
    // Newer engines get a filter for every request source kind; older ones fall back to the filter
    // that takes only a resource context.
    const HRESULT hr =
        webview22 ? webview22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                        filter.c_str(), kWebResourceContextAll, kSourceKindsAll)
                  : webview->AddWebResourceRequestedFilter(filter.c_str(), kWebResourceContextAll);
    if (auto s = check(hr); !s) return s;
  }
  auto deferred_work = install_deferred_work(view_->host_);
  if (!deferred_work) return Error{deferred_work.error()};
  auto routing = make_scheme_routing(setup_.options.label, protocol, hooks_.schemes,
                                     std::move(*deferred_work), view_->environment_);
  auto handler = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      [routing](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return route_scheme_request(*routing, args);
      });
  // The registration token is never kept, so the handler stays registered for the web view's
  // lifetime.
  EventToken token{};
  return check(webview->add_WebResourceRequested(handler.get(), &token));
}

Status WebViewBuilder::install_handlers() {
  ICoreWebView2* webview = view_->webview_.get();
  // One token slot is reused by every registration below; none of them is ever removed.
  EventToken token{};

  const HWND host = view_->host_;
  auto close = make_handler<ICoreWebView2WindowCloseRequestedEventHandler>(
      [host](ICoreWebView2*, IUnknown*) {
        // The page goes; the main window stays until the user closes it.
        DestroyWindow(host);
        return S_OK;
      });
  if (auto s = check(webview->add_WindowCloseRequested(close.get(), &token)); !s) return s;

  // Load events are hooked only when the shell supplied a callback. Start and finish both report
  // the sender's current URL.
  if (auto on_load = hooks_.on_page_load) {
    auto loading = make_handler<ICoreWebView2ContentLoadingEventHandler>(
        [on_load](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
          on_load(PageLoad::kStarted, source_of(sender));
          return S_OK;
        });
    if (auto s = check(webview->add_ContentLoading(loading.get(), &token)); !s) return s;
    auto completed = make_handler<ICoreWebView2NavigationCompletedEventHandler>(
        [on_load](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs*) {
          on_load(PageLoad::kFinished, source_of(sender));
          return S_OK;
        });
    if (auto s = check(webview->add_NavigationCompleted(completed.get(), &token)); !s) return s;
  }

  auto hooks = hooks_.navigation_hooks;
  auto navigation = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      [hooks](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR uri = nullptr;
        if (HRESULT hr = args->get_Uri(&uri); FAILED(hr)) return hr;
        // The navigation is cancelled whenever allow_navigation rejects the URI.
        return args->put_Cancel(!allow_navigation(take_co_string(uri), hooks));
      });
  if (auto s = check(webview->add_NavigationStarting(navigation.get(), &token)); !s) return s;

  auto new_window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        // Nothing opens: no window, and the page is not navigated either.
        return args->put_Handled(TRUE);
      });
  if (auto s = check(webview->add_NewWindowRequested(new_window.get(), &token)); !s) return s;

  // Only the failure matters here; on success the returned value is dropped.
  if (auto deferred_work = install_deferred_work(host); !deferred_work) {
    return Error{deferred_work.error()};
  }

  auto webview4 = view_->webview_.query<ICoreWebView2_4>();
  // Download handling is required, so an engine without ICoreWebView2_4 fails creation instead of
  // skipping the handler.
  if (!webview4) return webview2_failure(E_NOINTERFACE);
  auto decide = hooks_.on_download;
  auto download = make_handler<ICoreWebView2DownloadStartingEventHandler>(
      [decide](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
        ComPtr<ICoreWebView2DownloadOperation> operation;
        if (HRESULT hr = args->get_DownloadOperation(operation.put()); FAILED(hr)) return hr;
        LPWSTR uri = nullptr;
        if (HRESULT hr = operation->get_Uri(&uri); FAILED(hr)) return hr;
        LPWSTR path = nullptr;
        if (HRESULT hr = args->get_ResultFilePath(&path); FAILED(hr)) return hr;
        // The decision may redirect the download: its path replaces the engine's proposed file
        // path before the download is marked handled.
        const DownloadDecision decision =
            decide_download({take_co_string(uri), take_co_string(path)}, decide);
        if (!decision.allow) return args->put_Cancel(TRUE);
        if (HRESULT hr = args->put_ResultFilePath(widen(decision.path).c_str()); FAILED(hr)) {
          return hr;
        }
        // Handled: the engine shows no download interface of its own.
        return args->put_Handled(TRUE);
      });
  if (auto s = check(webview4->add_DownloadStarting(download.get(), &token)); !s) return s;

  // The bridge script is added before the shell's page scripts, and each addition waits for the
  // engine to confirm it.
  if (auto s = add_script(hooks_.ipc_script); !s) return s;

  auto on_message = hooks_.on_message;
  auto message = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      [on_message](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR source = nullptr;
        // The sender's URL is read before the body. Failing to read it fails the event, while a
        // body that is not text is ignored quietly.
        if (HRESULT hr = args->get_Source(&source); FAILED(hr)) return hr;
        const std::string source_url = take_co_string(source);
        LPWSTR text = nullptr;
        // Only text messages are bridge requests; anything else is dropped.
        if (FAILED(args->TryGetWebMessageAsString(&text))) return S_OK;
        const std::string body = take_co_string(text);
        if (on_message) on_message(source_url, body);
        return S_OK;
      });
  if (auto s = check(webview->add_WebMessageReceived(message.get(), &token)); !s) return s;

  // Scheme filters and the request handler are in place before any navigation, so the first
  // request for a custom scheme is routed.
  if (auto s = install_schemes(); !s) return s;
  for (const auto& script : hooks_.page_scripts) {
    if (auto s = add_script(script); !s) return s;
  }

  std::vector<std::string> names;
  for (const auto& scheme : hooks_.schemes) names.push_back(scheme.name);
  // The start URL is rewritten against the registered scheme names and the chosen protocol.
  // Navigate comes last so every handler above already sees the first navigation.
  const std::string start = rewrite_start_url(
      setup_.options.start_url, scheme_protocol(setup_.options.use_https_scheme), names);
  return check(webview->Navigate(widen(start).c_str()));
}

Result<std::unique_ptr<WebView>> WebView::create(WebViewSetup setup, WebViewHooks hooks) {
  return WebViewBuilder(std::move(setup), std::move(hooks)).run();
}

// The controller is closed before the main window's subclass is removed.
WebView::~WebView() {
  if (controller_) controller_->Close();
  if (main_) unsubclass_main_window(main_);
}

Status WebView::set_color_scheme(Theme theme) {
  auto webview13 = webview_.query<ICoreWebView2_13>();
  // Engines without ICoreWebView2_13 have no profile colour scheme, so the call succeeds without
  // doing anything.
  if (!webview13) return ok_status();
  ComPtr<ICoreWebView2Profile> profile;
  if (auto s = check(webview13->get_Profile(profile.put())); !s) return s;
  if (!profile) return webview2_failure(E_POINTER);
  return check(profile->put_PreferredColorScheme(scheme_for(theme)));
}

Status WebView::evaluate_script(std::string_view script,
                                std::function<void(std::string json)> on_result) {
  if (!webview_) return webview2_failure(E_POINTER);
  auto handler = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>(
      [on_result = std::move(on_result)](HRESULT code, LPCWSTR result) {
        // A failed run calls nothing. A successful run with a null result passes the text "null".
        if (on_result && SUCCEEDED(code)) on_result(result ? narrow(result) : std::string("null"));
        return S_OK;
      });
  return check(webview_->ExecuteScript(widen(script).c_str(), handler.get()));
}

}  // namespace orvix::host::webview2
