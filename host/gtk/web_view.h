// The web view inside a main window on Linux: a WebKitGTK view with the
// shell's settings, profile, custom schemes, page scripts and handlers,
// added to the window and pointed at its start URL. Dropping it removes the
// view from the window.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/engine/engine_hooks.h"
#include "host/engine/engine_languages.h"
#include "host/engine/web_view_decisions.h"
#include "host/engine/web_view_options.h"
#include "host/gtk/file_drops.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/scheme_requests.h"

namespace orvix::host::gtk {

// What the shell plugs into a web view. Without a download hook a download
// is saved where the engine proposes, under a free name.
using WebViewHooks = EngineHooks<CustomScheme>;

struct WebViewSetup {
  // Where the view goes: the window's content container.
  GtkContainer* container = nullptr;
  WebViewOptions options;
  // Folders for cookies and site storage, and for the cache.
  std::string data_folder;
  std::string cache_folder;
  std::vector<std::string> languages;
  // The language of the shell's own texts (permission questions, its own
  // pages, the find bar).
  UiLanguage ui_language = UiLanguage::English;
  // Spell checking's dictionaries; none leaves it off.
  std::vector<std::string> spelling_languages;
  // Where answers to the custom schemes' requests are carried to.
  MainThreadQueue* main_thread = nullptr;
};

// The name under which pages post messages: window.webkit.messageHandlers.ipc.
inline constexpr char kMessageHandlerName[] = "ipc";

class WebView {
 public:
  static Result<std::unique_ptr<WebView>> create(WebViewSetup setup, WebViewHooks hooks);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Runs `script` in the page's main frame; the result's JSON text goes to
  // `on_result` when given. Nothing happens once the page closed itself.
  void evaluate_script(std::string_view script,
                       std::function<void(std::string json)> on_result = {});

  WebKitWebView* view() const { return view_.get(); }
  // A page's window.close() took the view out of the window.
  bool closed() const { return *closed_; }

 private:
  WebView() = default;

  GObjectPtr<WebKitWebView> view_;
  std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);

  friend class WebViewBuilder;
};

}  // namespace orvix::host::gtk
