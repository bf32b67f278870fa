// The web view inside a main window: created on the UI thread right after the
// native window, configured, wired to the shell's handlers and pointed at its
// start URL. Dropping it closes the engine's controller.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/engine/engine_hooks.h"
#include "host/engine/web_view_decisions.h"
#include "host/engine/web_view_options.h"
#include "host/webview2/abi.h"
#include "host/webview2/drop_target.h"
#include "host/webview2/loader.h"
#include "host/webview2/scheme_requests.h"
#include "host/win32/com_ptr.h"
#include "host/window/events.h"

namespace orvix::host::webview2 {

// What the shell plugs into a web view.
using WebViewHooks = EngineHooks<CustomScheme>;

struct WebViewSetup {
  HWND main_window = nullptr;
  WebViewOptions options;
  Theme theme = Theme::kLight;
  std::string identifier;  // the application identifier, the profile folder's name
  bool runtime_available = false;
  // The loader to use; null means the engine's own, found at run time.
  const Loader* loader = nullptr;
  // Where the missing-runtime dialog comes from; tests replace it.
  std::function<void()> show_missing_runtime;
};

class WebView {
 public:
  static Result<std::unique_ptr<WebView>> create(WebViewSetup setup, WebViewHooks hooks);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Dark or light pages; called again whenever the window's theme changes.
  Status set_color_scheme(Theme theme);
  // Runs `script` in the page; the result (the engine's JSON text) goes to
  // `on_result` when given.
  Status evaluate_script(std::string_view script,
                         std::function<void(std::string json)> on_result = {});

  HWND host_window() const { return host_; }
  const std::optional<std::string>& profile_folder() const { return profile_folder_; }

 private:
  WebView() = default;

  HWND main_ = nullptr;
  HWND host_ = nullptr;
  std::optional<std::string> profile_folder_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;

  friend class WebViewBuilder;
};

}  // namespace orvix::host::webview2
