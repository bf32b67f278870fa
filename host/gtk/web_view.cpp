/*
 * Builds the shell's WebKitGTK view. WebView::create hands its setup and hooks to a one-shot
 * WebViewBuilder, whose run makes the profile folders, takes the data folder's shared engine
 * context, registers the custom schemes, builds the page scripts and settings, creates the widget,
 * wires the signals and helpers, and only then loads the start URL. One Handlers record hangs on
 * the view as object data and is freed with it. A shared closed flag ties the WebView, the
 * Handlers record and each pending script evaluation together, so that after a page's window.close
 * nothing more is delivered and nothing is destroyed twice.
 */
#include "host/gtk/web_view.h"

#include <cerrno>
#include <cstring>
#include <map>

#include "host/engine/webkit_settings_plan.h"
#include "host/gtk/acceleration.h"
#include "host/gtk/browser_keys.h"
#include "host/gtk/cookie_storage.h"
#include "host/gtk/downloads.h"
#include "host/gtk/page_fullscreen.h"
#include "host/gtk/page_recovery.h"
#include "host/gtk/permission_prompt.h"
#include "host/gtk/signal_guard.h"
#include "host/gtk/spell_checking.h"
#include "host/gtk/top_frame_messages.h"

namespace orvix::host::gtk {
namespace {

using Context = GObjectPtr<WebKitWebContext>;

// Web views that share a profile share the engine's context (and so its
// network process and storage); one per data folder for the process' life.
WebKitWebContext* profile_context(const WebViewSetup& setup) {
  // Entries are never removed: the first view for a data folder creates the context, and every
  // later view for that folder reuses it, whatever its other setup says. operator[] inserts an
  // empty pointer on first use, which the next check reads as "not made yet".
  static std::map<std::string, Context> contexts;
  auto& context = contexts[setup.data_folder];
  if (context) return context.get();
  const auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
      webkit_website_data_manager_new("base-data-directory", setup.data_folder.c_str(),
                                      "base-cache-directory", setup.cache_folder.c_str(), nullptr));
  // Cookie storage is set on the data manager before the context is built on top of it.
  keep_cookies(manager.get(), setup.data_folder);
  context = Context::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  // Page processes run sandboxed; start-up has checked that the system
  // allows it (sandbox_check.h).
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  // An empty list leaves the engine's own language choice; otherwise WebKit wants a
  // null-terminated array of tags.
  if (!setup.languages.empty()) {
    std::vector<const char*> languages;
    for (const auto& language : setup.languages) languages.push_back(language.c_str());
    languages.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context.get(), languages.data());
  }
  check_spelling(context.get(), setup.spelling_languages);
  handle_downloads(context.get());
  keep_site_permissions(context.get(), setup.data_folder);
  return context.get();
}

Status ensure_folder(const std::string& folder) {
  // With parents and mode 0700; a folder that already exists also returns 0. On failure the errno
  // text is added, as in "cannot create /x: Permission denied".
  if (g_mkdir_with_parents(folder.c_str(), 0700) == 0) return ok_status();
  return Error{"cannot create " + folder + ": " + std::strerror(errno)};
}

GObjectPtr<WebKitSettings> engine_settings(const WebViewOptions& options) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  // Each planned property holds either a bool or a string; a bool is passed as TRUE or FALSE
  // because g_object_set reads a gboolean from its varargs.
  for (const auto& property : webkit_settings_plan(options)) {
    if (const bool* flag = std::get_if<bool>(&property.value)) {
      g_object_set(settings.get(), property.name.c_str(), *flag ? TRUE : FALSE, nullptr);
    } else {
      g_object_set(settings.get(), property.name.c_str(),
                   std::get<std::string>(property.value).c_str(), nullptr);
    }
  }
  // The acceleration policy is applied after the planned properties.
  apply_acceleration_policy(settings.get(), read_graphics_system());
  return settings;
}

// The bridge script is injected into every frame at document start first, then the shell's page
// scripts in their order, and last the relay, which goes into the top frame only and in its own
// world.
GObjectPtr<WebKitUserContentManager> page_scripts(const WebViewHooks& hooks) {
  auto manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto add = [&](const std::string& source) {
    const GLibPtr<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), script.get());
  };
  add(hooks.ipc_script);
  for (const auto& source : hooks.page_scripts) add(source);
  add_top_frame_relay(manager.get());
  return manager;
}

// Signal data shared by the view's handlers; freed with the view.
struct Handlers {
  std::vector<NavigationHook> navigation_hooks;
  std::function<void(PageLoad, std::string_view)> on_page_load;
  std::function<void(std::string_view, std::string_view)> on_message;
  std::shared_ptr<bool> closed;
  // The top frame's URI as of its last committed load: the only origin a
  // message is credited with. The view's own URI is no witness, since it
  // becomes the requested one as soon as a load starts.
  std::string committed_uri;
};

// Returning TRUE means this handler decided; FALSE leaves the decision to WebKit's default, which
// happens for response decisions and when the guarded body fails.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  return guarded(FALSE, [&]() -> gboolean {
    const auto* handlers = static_cast<const Handlers*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // Nothing opens, and the page is not navigated either.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    // A navigation with no request or no URI is judged as the empty URL.
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (allow_navigation(uri ? uri : "", handlers->navigation_hooks)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  });
}

// window.open: no window is made; the page gets null.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The flag is set before the widget goes, so that ~WebView does not destroy it a second time and
// later messages and evaluation results are dropped.
void on_close(WebKitWebView* view, gpointer data) {
  guarded_void([&] {
    // The page goes; the window stays until the user closes it.
    *static_cast<Handlers*>(data)->closed = true;
    gtk_widget_destroy(GTK_WIDGET(view));
  });
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  guarded_void([&] {
    auto* handlers = static_cast<Handlers*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    // The committed URI is updated even when there is no page-load hook, because message origins
    // depend on it.
    if (event == WEBKIT_LOAD_COMMITTED) handlers->committed_uri = uri ? uri : "";
    // Only commits (reported as started) and finished loads reach the hook; other load events are
    // not reported.
    if (!handlers->on_page_load) return;
    if (event == WEBKIT_LOAD_COMMITTED) handlers->on_page_load(PageLoad::kStarted, uri ? uri : "");
    if (event == WEBKIT_LOAD_FINISHED) handlers->on_page_load(PageLoad::kFinished, uri ? uri : "");
  });
}

// Hands a posted text to the bridge: a top-frame message as sent from the
// committed page, any other from "", a URL of no origin, which counts as
// remote.
void deliver_message(gpointer view, WebKitJavascriptResult* result, bool from_top_frame) {
  // Handlers are found through the view's object data, since these signals come from the content
  // manager with the view as their data.
  const auto* handlers =
      static_cast<const Handlers*>(g_object_get_data(G_OBJECT(view), "orvix-handlers"));
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Only text messages are bridge requests; anything else is dropped.
  if (!handlers || !handlers->on_message || !jsc_value_is_string(value) || *handlers->closed)
    return;
  const std::string text = take_string(jsc_value_to_string(value));
  handlers->on_message(from_top_frame ? handlers->committed_uri : "", text);
}

// The page's handler: any frame may post there, so its messages are remote.
void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  guarded_void([&] { deliver_message(view, result, false); });
}

// The top frame's relay (top_frame_messages.h).
void on_top_frame_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                          gpointer view) {
  guarded_void([&] { deliver_message(view, result, true); });
}

gboolean on_pinch(GtkWidget*, GdkEvent* event, gpointer) {
  // Returning TRUE stops GTK from handling touchpad pinches, so the page is not zoomed by them;
  // every other event passes on.
  return event->type == GDK_TOUCHPAD_PINCH ? TRUE : FALSE;
}

struct Evaluation {
  std::function<void(std::string)> on_result;
  std::shared_ptr<bool> closed;
};

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Taking ownership first frees the Evaluation allocated by evaluate_script on every path,
  // including a failed evaluation or a throwing body.
  std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
  guarded_void([&] {
    GError* error = nullptr;
    const auto value = GObjectPtr<JSCValue>::adopt(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
    const GErrorPtr failed(error);
    // A failed evaluation frees its error and calls no one; the callback only hears of successes.
    if (!value) return;
    if (evaluation->on_result && !*evaluation->closed) {
      // The value's JSON text is passed on, with "null" as the fallback when take_string gets
      // nothing.
      evaluation->on_result(take_string(jsc_value_to_json(value.get(), 0), "null"));
    }
  });
}

}  // namespace

// run moves its hooks and its WebView out, so each builder is used once.
class WebViewBuilder {
 public:
  WebViewBuilder(WebViewSetup setup, WebViewHooks hooks)
      : setup_(std::move(setup)), hooks_(std::move(hooks)), view_(new WebView()) {}

  Result<std::unique_ptr<WebView>> run() {
    // Folder errors return before any engine or GTK object is made.
    if (auto s = ensure_folder(setup_.data_folder); !s) return Error{s.error()};
    if (auto s = ensure_folder(setup_.cache_folder); !s) return Error{s.error()};
    WebKitWebContext* context = profile_context(setup_);
    std::vector<std::string> names;
    // Only the names go to the context; each scheme's handler reaches requests through
    // route_web_view below.
    for (const auto& scheme : hooks_.schemes) names.push_back(scheme.name);
    register_schemes(context, names);

    auto scripts = page_scripts(hooks_);
    auto settings = engine_settings(setup_.options);
    GtkWidget* widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                "user-content-manager", scripts.get(), "settings",
                                                settings.get(), nullptr));
    // The view's floating reference becomes ours.
    view_->view_ = GObjectPtr<WebKitWebView>::share(WEBKIT_WEB_VIEW(widget));
    WebKitWebView* view = view_->view_.get();

    // Handlers go in before anything can load, so the first navigation already passes through
    // decide-policy and load-changed.
    install_handlers(view, scripts.get());
    // The schemes are moved into the routing, so hooks_.schemes is empty afterwards.
    route_web_view(view, {setup_.options.label, std::move(hooks_.schemes), setup_.main_thread});
    set_download_hook(view, std::move(hooks_.on_download));
    ask_site_permissions(view, setup_.ui_language);
    recover_pages(view, setup_.ui_language);
    // File drops are taken only when the options allow them and a drag hook was given.
    if (setup_.options.drag_drop_enabled && hooks_.on_drag) {
      take_file_drops(view, std::move(hooks_.on_drag));
    }

    add_with_browser_keys(view, setup_.container, setup_.ui_language);
    keep_full_screen_in_view(view);
    gtk_widget_show(widget);
    if (setup_.options.focus) gtk_widget_grab_focus(widget);
    // The start URL loads last, after every handler and helper is attached.
    webkit_web_view_load_uri(view, setup_.options.start_url.c_str());
    return std::move(view_);
  }

 private:
  void install_handlers(WebKitWebView* view, WebKitUserContentManager* scripts) {
    auto* handlers =
        new Handlers{std::move(hooks_.navigation_hooks), std::move(hooks_.on_page_load),
                     std::move(hooks_.on_message), view_->closed_};
    // The destroy notifier deletes the Handlers record when the view is finalized, so every signal
    // that was handed the raw pointer is connected to the view or, through the view, tied to its
    // lifetime.
    g_object_set_data_full(G_OBJECT(view), "orvix-handlers", handlers,
                           [](gpointer data) { delete static_cast<Handlers*>(data); });
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), handlers);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(view, "close", G_CALLBACK(on_close), handlers);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), handlers);
    if (swallow_pinch(setup_.options))
      g_signal_connect(view, "event", G_CALLBACK(on_pinch), nullptr);
    // It is registered under kMessageHandlerName, and the detailed signal below spells the same
    // name as "ipc"; the two must stay in step.
    webkit_user_content_manager_register_script_message_handler(scripts, kMessageHandlerName);
    // The handlers' data goes with the view, so the connection goes with it
    // too.
    g_signal_connect_object(scripts, "script-message-received::ipc", G_CALLBACK(on_script_message),
                            view, GConnectFlags(0));
    // The relay's signal gets its own handler, which credits its messages to the committed page.
    g_signal_connect_object(scripts, top_frame_message_signal().c_str(),
                            G_CALLBACK(on_top_frame_message), view, GConnectFlags(0));
  }

  WebViewSetup setup_;
  WebViewHooks hooks_;
  std::unique_ptr<WebView> view_;
};

Result<std::unique_ptr<WebView>> WebView::create(WebViewSetup setup, WebViewHooks hooks) {
  return WebViewBuilder(std::move(setup), std::move(hooks)).run();
}

WebView::~WebView() {
  // A view already destroyed by the page's window.close is left alone.
  if (view_ && !*closed_) gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

void WebView::evaluate_script(std::string_view script,
                              std::function<void(std::string json)> on_result) {
  if (*closed_) return;
  // The text goes with an explicit length, so the string_view need not be null-terminated. The
  // Evaluation carries the callback and the closed flag to on_evaluated, which frees it.
  webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      on_evaluated, new Evaluation{std::move(on_result), closed_});
}

}  // namespace orvix::host::gtk
