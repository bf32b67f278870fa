// One web view: a page target of the browser, attached as a flattened
// DevTools session, that behaves towards its shell as the engine's web view
// does (navigation events with cancel, document-creation scripts, script
// evaluation, page messages with a source the page cannot forge, resource
// interception with deferrals, new windows, downloads, close requests,
// settings, colour scheme, bounds and scale, screencast frames and input).
//
// Single-threaded: every call and every listener callback happens on the
// thread that feeds Browser::receive. A listener may call back into the page
// from inside a callback.
//
// Settings the browser cannot honour in this runtime, and why:
// - status bar, default context menus, browser accelerator keys, swipe
//   navigation, pinch zoom, zoom control keys and developer tools: a
//   headless browser has none of that user interface; they are accepted and
//   have no effect (so a page can never open developer tools or zoom itself
//   through keys, as the client wants);
// - general autofill and non-client regions: not available over DevTools.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "dev-runtimes/chromium/core/devtools_connection.h"
#include "dev-runtimes/chromium/core/input.h"
#include "dev-runtimes/chromium/core/page_events.h"
#include "dev-runtimes/chromium/core/resource_filter.h"

namespace orvix::chromium {

// Events of one web view. Every method has an empty default, so a shell
// overrides what it raises.
class PageListener {
 public:
  virtual ~PageListener() = default;
  virtual void navigation_starting(const NavigationStarting&, NavigationDecision&) {}
  virtual void source_changed(const SourceChanged&) {}
  virtual void content_loading(const ContentLoading&) {}
  virtual void navigation_completed(const NavigationCompleted&) {}
  virtual void document_title_changed(const std::string& /*title*/) {}
  virtual void web_message_received(const WebMessage&) {}
  virtual void web_resource_requested(const ResourceRequest&, ResourceDecision&) {}
  virtual void new_window_requested(const NewWindowRequest&, NewWindowDecision&) {}
  virtual void download_starting(const DownloadStarting&, DownloadDecision&) {}
  virtual void download_progress(const DownloadProgress&) {}
  virtual void window_close_requested() {}
  virtual void script_dialog_opening(const ScriptDialog&, DialogDecision&) {}
  virtual void screencast_frame(const ScreencastFrame&) {}
  virtual void process_failed(ProcessFailure) {}
};

enum class ColorScheme { kAuto, kLight, kDark };

// The settings the host sets, with the engine's defaults.
struct PageSettings {
  bool script_enabled = true;
  bool web_message_enabled = true;
  // The core always hands dialogs to the listener; with this on, the shell
  // shows them as the engine's own dialogs would be shown.
  bool default_script_dialogs_enabled = true;
  std::optional<std::string> user_agent;  // unset: the browser's own
  // Accepted, without effect here (see the list above).
  bool status_bar_enabled = true;
  bool default_context_menus_enabled = true;
  bool zoom_control_enabled = true;
  bool dev_tools_enabled = true;
  bool browser_accelerator_keys_enabled = true;
  bool general_autofill_enabled = true;
  bool pinch_zoom_enabled = true;
  bool swipe_navigation_enabled = true;
  bool non_client_region_support_enabled = false;
};

// The controller's geometry: bounds in physical pixels, the rasterization
// scale from the window's DPI (DPI / 96) and the zoom factor. The page sees a
// viewport of bounds / (scale * zoom) CSS pixels and a devicePixelRatio of
// scale * zoom.
struct ViewMetrics {
  int width = 800;
  int height = 600;
  double rasterization_scale = 1.0;
  double zoom_factor = 1.0;
};

struct ScreencastOptions {
  std::string format = "jpeg";  // or "png"
  int quality = 80;             // jpeg only
  int every_nth_frame = 1;
};

class Browser;
struct PageOptions;

class Page {
 public:
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  ~Page();

  // ---- Navigation ----
  // Starts a navigation; NavigationStarting follows (and may cancel it).
  void navigate(std::string_view uri);
  void reload();
  void stop();
  // The top-level document's URL ("about:blank" before the first commit; the
  // URL that failed while an error page shows).
  const std::string& source() const { return source_; }
  const std::string& title() const { return title_; }

  // ---- Scripts ----
  // Runs `script` in every new document before its own scripts, after the
  // scripts added before it. `done` receives the script's id.
  void add_script_on_document_created(std::string script,
                                      std::function<void(Result<std::string>)> done = {});
  void remove_script_on_document_created(const std::string& id);
  // Evaluates `script` in the top-level document; `done` receives the result
  // as JSON text ("null" for undefined, functions, cycles, or when the script
  // throws), as the engine's ExecuteScript does.
  void execute_script(std::string_view script, std::function<void(Result<std::string>)> done);

  // ---- Page messages ----
  // Delivers a message event to window.chrome.webview's listeners in the
  // top-level document; `json` is the event's data.
  void post_web_message_as_json(std::string_view json);
  void post_web_message_as_string(std::string_view text);

  // ---- Resource requests ----
  void add_resource_filter(ResourceFilter filter);
  void remove_resource_filter(const ResourceFilter& filter);
  // Answers a deferred request, or lets it go on to the network unchanged.
  void respond(uint64_t request_id, const ResourceResponse& response);
  void continue_request(uint64_t request_id);

  // ---- Downloads and dialogs (deferred decisions) ----
  void resolve_download(const std::string& id, const DownloadDecision& decision);
  void cancel_download(const std::string& id);
  void resolve_dialog(const std::string& id, const DialogDecision& decision);

  // ---- Settings and appearance ----
  void apply_settings(const PageSettings& settings);
  const PageSettings& settings() const { return settings_; }
  void set_color_scheme(ColorScheme scheme);
  void set_metrics(const ViewMetrics& metrics);
  const ViewMetrics& metrics() const { return metrics_; }
  void set_visible(bool visible);
  void set_focus(bool focused);

  // ---- Display and input ----
  void start_screencast(const ScreencastOptions& options = {});
  void stop_screencast();
  void ack_frame(int ack_id);
  void mouse(const MouseInput& input);
  void wheel(const WheelInput& input);
  void key(const KeyInput& input);
  // Committed text, such as an IME's result string (CJK included).
  void insert_text(std::string_view text);
  // The IME's composition string, shown underlined until committed.
  void set_composition(std::string_view text, int selection_start, int selection_end);

  // Closes the page's target; the listener hears nothing more.
  void close();
  bool closed() const { return closed_; }

  const std::string& target_id() const { return target_id_; }
  const std::string& session_id() const { return session_id_; }

 private:
  friend class Browser;
  struct Impl;
  Page(Browser& browser, PageListener& listener, std::string target_id, std::string session_id);

  // Wiring, called by Browser.
  void subscribe();
  void configure(const PageOptions& options, std::function<void(Status)> done);
  void window_target_attached(const std::string& target_id, const std::string& session,
                              const std::string& url);
  bool owns_frame(const std::string& frame_id) const;
  void download_will_begin(const Json& params);
  void download_progress(const Json& params);
  void target_gone();
  void browser_gone();

  // A command on this page's session; `done` runs only while the page lives.
  void command(std::string_view method, Json params = Json::object(),
               std::function<void(CommandResult)> done = {});
  // The same on another session of this page (a frame in its own process).
  void send_on(const std::string& session, std::string_view method, Json params = Json::object(),
               std::function<void(CommandResult)> done = {});
  void attach_frame(const Json& params);
  void add_frame_script(const std::string& frame, const std::string& id, const std::string& script);
  Json fetch_patterns() const;
  void update_fetch_patterns();
  void apply_metrics();
  void restart_screencast();
  void on_request_paused(const Json& params, const std::string& session);
  void on_frame_navigated(const Json& params);
  void on_binding_called(const Json& params);
  void complete_navigation(Impl* impl, const std::string& loader_id);

  Browser& browser_;
  PageListener* listener_;
  std::string target_id_;
  std::string session_id_;
  std::string source_ = "about:blank";
  std::string title_;
  PageSettings settings_;
  ViewMetrics metrics_;
  bool closed_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvix::chromium
