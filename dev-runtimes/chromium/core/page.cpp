#include "dev-runtimes/chromium/core/page.h"

#include <cmath>
#include <utility>

#include "base/base64.h"
#include "base/random.h"
#include "dev-runtimes/chromium/core/browser.h"
#include "dev-runtimes/chromium/core/page_impl.h"
#include "dev-runtimes/chromium/core/page_script.h"

namespace orvix::chromium {
namespace {

std::string random_name(std::string_view prefix) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(prefix);
  uint64_t value = system_random_u64();
  for (int i = 0; i < 16; ++i, value >>= 4) name.push_back(kHex[value & 0xF]);
  return name;
}

bool is_network_url(std::string_view uri) {
  return uri.substr(0, 7) == "http://" || uri.substr(0, 8) == "https://";
}

double device_scale(const ViewMetrics& m) {
  const double scale = m.rasterization_scale * m.zoom_factor;
  return scale > 0 ? scale : 1.0;
}

int css_length(int physical, double scale) {
  return std::max(1, static_cast<int>(std::lround(physical / scale)));
}

HttpHeaders headers_of(const Json& object) {
  HttpHeaders headers;
  if (!object.is_object()) return headers;
  for (const auto& [name, value] : object.items()) {
    headers.append(name, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return headers;
}

Json header_entries(const HttpHeaders& headers) {
  Json list = Json::array();
  for (const auto& h : headers.entries()) list.push_back({{"name", h.name}, {"value", h.value}});
  return list;
}

std::string request_body(const Json& request) {
  std::string body;
  if (auto entries = request.find("postDataEntries");
      entries != request.end() && entries->is_array()) {
    for (const auto& entry : *entries) {
      auto decoded = base64_decode(entry.value("bytes", std::string()));
      if (decoded) body += *decoded;
    }
    return body;
  }
  return request.value("postData", std::string());
}

// The JSON text of a primitive result, as JSON.stringify writes it.
std::string primitive_json(const Json& remote) {
  const std::string type = remote.value("type", std::string());
  if (remote.contains("unserializableValue")) {
    // -0 prints as 0; NaN and the infinities as null; BigInt cannot be
    // serialised, which the engine reports as null too.
    return remote["unserializableValue"] == "-0" ? "0" : "null";
  }
  if (type == "undefined" || type == "symbol" || type == "function" || !remote.contains("value")) {
    return "null";
  }
  return remote["value"].dump(-1, ' ', false, Json::error_handler_t::replace);
}

constexpr std::string_view kStringify =
    "function (value) { try { const json = JSON.stringify(value); "
    "return json === undefined ? 'null' : json; } catch (e) { return 'null'; } }";

const char* mouse_type(MouseInput::Kind kind) {
  switch (kind) {
    case MouseInput::Kind::kDown:
      return "mousePressed";
    case MouseInput::Kind::kUp:
      return "mouseReleased";
    case MouseInput::Kind::kMove:
      break;
  }
  return "mouseMoved";
}

const char* button_name(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return "left";
    case MouseButton::kMiddle:
      return "middle";
    case MouseButton::kRight:
      return "right";
    case MouseButton::kBack:
      return "back";
    case MouseButton::kForward:
      return "forward";
    case MouseButton::kNone:
      break;
  }
  return "none";
}

const char* key_type(KeyInput::Kind kind) {
  switch (kind) {
    case KeyInput::Kind::kRawKeyDown:
      return "rawKeyDown";
    case KeyInput::Kind::kKeyUp:
      return "keyUp";
    case KeyInput::Kind::kChar:
      return "char";
    case KeyInput::Kind::kKeyDown:
      break;
  }
  return "keyDown";
}

std::optional<int> feature_number(const Json& features, std::string_view name) {
  if (!features.is_array()) return std::nullopt;
  for (const auto& f : features) {
    if (!f.is_string()) continue;
    const std::string text = f.get<std::string>();
    if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 &&
        text[name.size()] == '=') {
      try {
        return std::stoi(text.substr(name.size() + 1));
      } catch (...) {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

Page::Page(Browser& browser, PageListener& listener, std::string target_id, std::string session_id)
    : browser_(browser),
      listener_(&listener),
      target_id_(std::move(target_id)),
      session_id_(std::move(session_id)),
      impl_(std::make_unique<Impl>()) {
  impl_->binding = random_name("__orvixWebView");
  impl_->dispatcher = random_name("__orvixDispatch");
  impl_->frames.insert(target_id_);
}

Page::~Page() {
  *impl_->alive = false;
  browser_.connection().forget_session(session_id_);
}

void Page::command(std::string_view method, Json params, std::function<void(CommandResult)> done) {
  if (closed_) {
    if (done) done(Error{std::string(method) + ": the page is closed"});
    return;
  }
  CommandCallback wrapped;
  if (done) {
    wrapped = [alive = std::weak_ptr<bool>(impl_->alive), done = std::move(done)](CommandResult r) {
      if (auto a = alive.lock(); a && *a) done(std::move(r));
    };
  }
  browser_.connection().send(method, std::move(params), session_id_, std::move(wrapped));
}

// ---- Setup ----

void Page::subscribe() {
  auto& c = browser_.connection();
  const std::string s = session_id_;
  c.on("Fetch.requestPaused", s,
       [this](const Json& p, const std::string&) { on_request_paused(p); });
  c.on("Page.frameNavigated", s,
       [this](const Json& p, const std::string&) { on_frame_navigated(p); });
  c.on("Page.frameAttached", s, [this](const Json& p, const std::string&) {
    impl_->frames.insert(p.value("frameId", std::string()));
  });
  c.on("Page.frameDetached", s, [this](const Json& p, const std::string&) {
    if (p.value("reason", std::string()) == "remove")
      impl_->frames.erase(p.value("frameId", std::string()));
  });
  c.on("Page.navigatedWithinDocument", s, [this](const Json& p, const std::string&) {
    if (p.value("frameId", std::string()) != target_id_) return;
    impl_->document_url = p.value("url", std::string());
    source_ = impl_->document_url;
    listener_->source_changed({.is_new_document = false});
  });
  c.on("Page.lifecycleEvent", s, [this](const Json& p, const std::string&) {
    if (p.value("frameId", std::string()) != target_id_ ||
        p.value("name", std::string()) != "load") {
      return;
    }
    complete_navigation(impl_.get(), p.value("loaderId", std::string()));
  });
  c.on("Network.responseReceived", s, [this](const Json& p, const std::string&) {
    if (p.value("type", std::string()) != "Document") return;
    auto it = impl_->navigations.find(p.value("loaderId", std::string()));
    if (it == impl_->navigations.end() || p.value("requestId", std::string()) != it->first) return;
    it->second.http_status = p["response"].value("status", 0);
  });
  c.on("Network.loadingFailed", s, [this](const Json& p, const std::string&) {
    if (p.value("type", std::string()) != "Document") return;
    auto it = impl_->navigations.find(p.value("requestId", std::string()));
    if (it == impl_->navigations.end() || it->second.reported) return;
    const std::string error = p.value("errorText", std::string());
    it->second.status = web_error_status(error);
    // An aborted navigation commits nothing (no error page follows), so it
    // ends here.
    if (error == "net::ERR_ABORTED" || p.value("canceled", false)) {
      it->second.reported = true;
      listener_->navigation_completed({.navigation_id = it->second.id,
                                       .is_success = false,
                                       .web_error_status = WebErrorStatus::kOperationCanceled});
    }
  });
  c.on("Runtime.executionContextCreated", s, [this](const Json& p, const std::string&) {
    const Json& context = p["context"];
    const Json aux = context.value("auxData", Json::object());
    if (!aux.value("isDefault", false)) return;
    impl_->contexts[context.value("id", int64_t(0))] = aux.value("frameId", std::string());
  });
  c.on("Runtime.executionContextDestroyed", s, [this](const Json& p, const std::string&) {
    impl_->contexts.erase(p.value("executionContextId", int64_t(0)));
  });
  c.on("Runtime.executionContextsCleared", s,
       [this](const Json&, const std::string&) { impl_->contexts.clear(); });
  c.on("Runtime.bindingCalled", s,
       [this](const Json& p, const std::string&) { on_binding_called(p); });
  c.on("Page.windowOpen", s, [this](const Json& p, const std::string&) {
    NewWindowRequest request;
    request.uri = p.value("url", std::string());
    request.is_user_initiated = p.value("userGesture", false);
    const Json features = p.value("windowFeatures", Json::array());
    request.features = {feature_number(features, "left"), feature_number(features, "top"),
                        feature_number(features, "width"), feature_number(features, "height")};
    NewWindowDecision decision;
    listener_->new_window_requested(request, decision);
    impl_->window_decisions.push_back(decision);
  });
  c.on("Page.javascriptDialogOpening", s, [this](const Json& p, const std::string&) {
    ScriptDialog dialog{p.value("type", std::string()), p.value("message", std::string()),
                        p.value("defaultPrompt", std::string()), p.value("url", std::string())};
    const std::string id = "dialog-" + std::to_string(impl_->next_dialog++);
    impl_->open_dialog = id;
    DialogDecision decision;
    listener_->script_dialog_opening(dialog, decision);
    if (!decision.defer) resolve_dialog(id, decision);
  });
  c.on("Page.screencastFrame", s, [this](const Json& p, const std::string&) {
    ScreencastFrame frame;
    frame.ack_id = p.value("sessionId", 0);
    auto image = base64_decode(p.value("data", std::string()));
    if (!image) {
      ack_frame(frame.ack_id);
      return;
    }
    frame.image = std::move(*image);
    const Json m = p.value("metadata", Json::object());
    frame.offset_top = m.value("offsetTop", 0.0);
    frame.page_scale_factor = m.value("pageScaleFactor", 1.0);
    frame.device_width = m.value("deviceWidth", 0.0);
    frame.device_height = m.value("deviceHeight", 0.0);
    frame.scroll_offset_x = m.value("scrollOffsetX", 0.0);
    frame.scroll_offset_y = m.value("scrollOffsetY", 0.0);
    frame.timestamp = m.value("timestamp", 0.0);
    listener_->screencast_frame(frame);
  });
  c.on("Inspector.targetCrashed", s, [this](const Json&, const std::string&) {
    listener_->process_failed(ProcessFailure::kRenderProcessExited);
  });
}

void Page::configure(const PageOptions& options, std::function<void(Status)> done) {
  settings_ = options.settings;
  metrics_ = options.metrics;
  impl_->visible = options.visible;
  struct Progress {
    int left = 0;
    std::optional<std::string> error;
    std::function<void(Status)> done;
  };
  auto progress = std::make_shared<Progress>();
  progress->done = std::move(done);
  auto step = [this, progress](std::string_view method, Json params = Json::object()) {
    ++progress->left;
    command(method, std::move(params), [progress](CommandResult r) {
      if (!r && !progress->error) progress->error = r.error();
      if (--progress->left == 0) {
        progress->done(progress->error ? Status(Error{*progress->error}) : ok_status());
      }
    });
  };
  step("Page.enable");
  step("Page.setLifecycleEventsEnabled", {{"enabled", true}});
  step("Runtime.enable");
  step("Network.enable");
  step("Inspector.enable");
  step("Runtime.addBinding", {{"name", impl_->binding}});
  // First of all document scripts, so the host's scripts find it in place.
  step("Page.addScriptToEvaluateOnNewDocument",
       {{"source", runtime_page_script(impl_->binding, impl_->dispatcher)}});
  step("Fetch.enable",
       {{"patterns",
         Json::array(
             {{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}}})}});
  const double scale = device_scale(metrics_);
  step("Emulation.setDeviceMetricsOverride", {{"width", css_length(metrics_.width, scale)},
                                              {"height", css_length(metrics_.height, scale)},
                                              {"deviceScaleFactor", scale},
                                              {"mobile", false}});
  step("Emulation.setFocusEmulationEnabled", {{"enabled", true}});
  set_color_scheme(options.color_scheme);
  apply_settings(options.settings);
  // Only now may the page load anything: every script and interception is
  // in place before its first document.
  step("Runtime.runIfWaitingForDebugger");
}

// ---- Navigation ----

void Page::navigate(std::string_view uri) {
  if (!is_network_url(uri)) {
    // No network request will pause for this one: ask here.
    NavigationStarting event{.navigation_id = impl_->next_navigation++, .uri = std::string(uri)};
    NavigationDecision decision;
    listener_->navigation_starting(event, decision);
    if (decision.cancel) {
      listener_->navigation_completed({.navigation_id = event.navigation_id,
                                       .is_success = false,
                                       .web_error_status = WebErrorStatus::kOperationCanceled});
      return;
    }
    impl_->local_navigation = event.navigation_id;
  }
  command("Page.navigate", {{"url", uri}});
}

void Page::reload() { command("Page.reload"); }
void Page::stop() { command("Page.stopLoading"); }

void Page::on_request_paused(const Json& p) {
  const std::string fetch_id = p.value("requestId", std::string());
  const Json request = p.value("request", Json::object());
  const std::string url = request.value("url", std::string());
  const std::string type = p.value("resourceType", std::string());
  if (type == "Document" && p.value("frameId", std::string()) == target_id_) {
    const std::string loader = p.value("networkId", fetch_id);
    auto known = impl_->navigations.find(loader);
    const bool redirected = known != impl_->navigations.end();
    if (!redirected) {
      known = impl_->navigations.emplace(loader, Impl::Navigation{.id = impl_->next_navigation++})
                  .first;
    }
    NavigationStarting event{
        .navigation_id = known->second.id,
        .uri = url,
        .is_user_initiated = false,
        .is_redirected = redirected,
        .request_headers = headers_of(request.value("headers", Json::object()))};
    NavigationDecision decision;
    listener_->navigation_starting(event, decision);
    if (decision.cancel) {
      known->second.reported = true;
      command("Fetch.failRequest", {{"requestId", fetch_id}, {"errorReason", "Aborted"}});
      listener_->navigation_completed({.navigation_id = event.navigation_id,
                                       .is_success = false,
                                       .web_error_status = WebErrorStatus::kOperationCanceled});
      return;
    }
  }
  if (!any_filter_matches(impl_->filters, url, type, kSourceDocument)) {
    command("Fetch.continueRequest", {{"requestId", fetch_id}});
    return;
  }
  ResourceRequest event;
  event.id = impl_->next_request++;
  event.uri = url;
  event.method = request.value("method", std::string("GET"));
  event.headers = headers_of(request.value("headers", Json::object()));
  event.body = request_body(request);
  event.context = context_of(type);
  event.source_kind = kSourceDocument;
  impl_->held_requests[event.id] = fetch_id;
  ResourceDecision decision;
  listener_->web_resource_requested(event, decision);
  if (decision.response) {
    respond(event.id, *decision.response);
  } else if (!decision.defer) {
    continue_request(event.id);
  }
}

void Page::respond(uint64_t request_id, const ResourceResponse& response) {
  auto it = impl_->held_requests.find(request_id);
  if (it == impl_->held_requests.end()) return;
  Json params = {{"requestId", it->second},
                 {"responseCode", response.status},
                 {"responseHeaders", header_entries(response.headers)},
                 {"body", base64_encode(response.body)}};
  if (!response.reason.empty()) params["responsePhrase"] = response.reason;
  impl_->held_requests.erase(it);
  command("Fetch.fulfillRequest", std::move(params));
}

void Page::continue_request(uint64_t request_id) {
  auto it = impl_->held_requests.find(request_id);
  if (it == impl_->held_requests.end()) return;
  command("Fetch.continueRequest", {{"requestId", it->second}});
  impl_->held_requests.erase(it);
}

void Page::on_frame_navigated(const Json& p) {
  const Json frame = p.value("frame", Json::object());
  const std::string frame_id = frame.value("id", std::string());
  impl_->frames.insert(frame_id);
  if (frame.contains("parentId") || frame_id != target_id_) return;
  const std::string loader = frame.value("loaderId", std::string());
  const bool error_page = frame.contains("unreachableUrl");
  auto it = impl_->navigations.find(loader);
  if (it == impl_->navigations.end()) {
    // A document that never paused (about:blank, data:, the engine's own).
    Impl::Navigation navigation;
    navigation.id = impl_->local_navigation.value_or(impl_->next_navigation++);
    impl_->local_navigation.reset();
    it = impl_->navigations.emplace(loader, navigation).first;
  }
  it->second.error_page = error_page;
  impl_->document_url = frame.value("url", std::string());
  source_ = error_page ? frame.value("unreachableUrl", std::string()) : impl_->document_url;
  listener_->source_changed({.is_new_document = true});
  listener_->content_loading({.navigation_id = it->second.id, .is_error_page = error_page});
}

void Page::complete_navigation(Impl* impl, const std::string& loader_id) {
  auto it = impl->navigations.find(loader_id);
  if (it == impl->navigations.end() || it->second.reported) return;
  Impl::Navigation& n = it->second;
  n.reported = true;
  NavigationCompleted event{.navigation_id = n.id, .http_status_code = n.http_status};
  const bool http_error = n.http_status >= 400;
  event.is_success = !n.error_page && !http_error;
  if (n.error_page) {
    event.web_error_status = n.status;
  } else if (n.http_status == 401) {
    event.web_error_status = WebErrorStatus::kValidAuthenticationCredentialsRequired;
  } else if (n.http_status == 407) {
    event.web_error_status = WebErrorStatus::kValidProxyAuthenticationRequired;
  }
  // Older navigations can no longer complete.
  for (auto other = impl->navigations.begin(); other != impl->navigations.end();) {
    other = other->second.reported ? impl->navigations.erase(other) : std::next(other);
  }
  listener_->navigation_completed(event);
}

// ---- Scripts and messages ----

void Page::add_script_on_document_created(std::string script,
                                          std::function<void(Result<std::string>)> done) {
  command("Page.addScriptToEvaluateOnNewDocument", {{"source", std::move(script)}},
          [done = std::move(done)](CommandResult r) {
            if (!done) return;
            if (!r) return done(Error{r.error()});
            done(r->value("identifier", std::string()));
          });
}

void Page::remove_script_on_document_created(const std::string& id) {
  command("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", id}});
}

void Page::execute_script(std::string_view script, std::function<void(Result<std::string>)> done) {
  static constexpr char kGroup[] = "orvix-execute-script";
  command("Runtime.evaluate",
          {{"expression", script},
           {"objectGroup", kGroup},
           {"returnByValue", false},
           {"awaitPromise", false}},
          [this, done = std::move(done)](CommandResult r) {
            if (!r) return done(Error{r.error()});
            if (r->contains("exceptionDetails")) return done(std::string("null"));
            const Json remote = r->value("result", Json::object());
            if (!remote.contains("objectId")) return done(primitive_json(remote));
            command("Runtime.callFunctionOn",
                    {{"functionDeclaration", kStringify},
                     {"objectId", remote["objectId"]},
                     {"arguments", Json::array({{{"objectId", remote["objectId"]}}})},
                     {"returnByValue", true}},
                    [this, done](CommandResult s) {
                      command("Runtime.releaseObjectGroup", {{"objectGroup", kGroup}});
                      if (!s) return done(Error{s.error()});
                      const Json value = s->value("result", Json::object()).value("value", Json());
                      done(value.is_string() ? value.get<std::string>() : std::string("null"));
                    });
          });
}

void Page::on_binding_called(const Json& p) {
  if (p.value("name", std::string()) != impl_->binding) return;
  auto context = impl_->contexts.find(p.value("executionContextId", int64_t(0)));
  // Only the top-level document posts to the web view; frames and
  // documents already gone are not heard.
  if (context == impl_->contexts.end() || context->second != target_id_) return;
  const std::string payload = p.value("payload", std::string());
  if (payload.empty()) return;
  if (payload[0] == kClosePayload && payload.size() == 1) {
    listener_->window_close_requested();
    return;
  }
  if (payload[0] == kTitlePayload) {
    title_ = payload.substr(1);
    listener_->document_title_changed(title_);
    return;
  }
  if (payload[0] != kMessagePayload || !settings_.web_message_enabled) return;
  WebMessage message;
  message.source = impl_->document_url;
  message.json = payload.substr(1);
  const Json parsed = Json::parse(message.json, nullptr, false);
  if (parsed.is_discarded()) return;
  if (parsed.is_string()) message.text = parsed.get<std::string>();
  listener_->web_message_received(message);
}

void Page::post_web_message_as_json(std::string_view json) {
  if (!Json::accept(json)) return;  // the engine refuses text that is not JSON
  command("Runtime.evaluate", {{"expression", dispatch_expression(impl_->dispatcher, json)}});
}

void Page::post_web_message_as_string(std::string_view text) {
  post_web_message_as_json(
      Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
}

// ---- Resource filters ----

void Page::add_resource_filter(ResourceFilter filter) {
  impl_->filters.push_back(std::move(filter));
  update_fetch_patterns();
}

void Page::remove_resource_filter(const ResourceFilter& filter) {
  std::erase(impl_->filters, filter);
  update_fetch_patterns();
}

void Page::update_fetch_patterns() {
  // The engine's wildcard syntax is the Fetch domain's; requests that pause
  // without matching a filter (a context the filter excludes) go on at once.
  Json patterns = Json::array(
      {{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}}});
  for (const auto& filter : impl_->filters) {
    if (filter.source_kinds & kSourceDocument) {
      patterns.push_back({{"urlPattern", filter.uri}, {"requestStage", "Request"}});
    }
  }
  command("Fetch.enable", {{"patterns", patterns}});
}

// ---- Downloads and dialogs ----

bool Page::owns_frame(const std::string& frame_id) const {
  return impl_->frames.count(frame_id) > 0;
}

void Page::download_will_begin(const Json& p) {
  DownloadStarting event;
  event.id = p.value("guid", std::string());
  event.uri = p.value("url", std::string());
  event.suggested_name = p.value("suggestedFilename", std::string());
  event.result_file_path =
      proposed_download_path(browser_.options().download_folder, event.suggested_name);
  impl_->downloads[event.id] = {};
  DownloadDecision decision;
  decision.result_file_path = event.result_file_path;
  listener_->download_starting(event, decision);
  if (!decision.defer) resolve_download(event.id, decision);
}

void Page::resolve_download(const std::string& id, const DownloadDecision& decision) {
  auto it = impl_->downloads.find(id);
  if (it == impl_->downloads.end() || it->second.decided) return;
  it->second.decided = true;
  it->second.result_file_path = decision.result_file_path;
  if (decision.cancel) {
    cancel_download(id);
    return;
  }
  if (auto held = std::move(it->second.held)) {
    it->second.held.reset();
    held->result_file_path = decision.result_file_path;
    impl_->downloads.erase(it);
    listener_->download_progress(*held);
  }
}

void Page::cancel_download(const std::string& id) {
  auto it = impl_->downloads.find(id);
  if (it == impl_->downloads.end()) return;
  it->second.cancelled = true;
  browser_.connection().send("Browser.cancelDownload", {{"guid", id}});
}

void Page::download_progress(const Json& p) {
  const std::string id = p.value("guid", std::string());
  auto it = impl_->downloads.find(id);
  if (it == impl_->downloads.end()) return;
  DownloadProgress event;
  event.id = id;
  event.received_bytes = p.value("receivedBytes", int64_t(0));
  event.total_bytes = p.value("totalBytes", int64_t(0));
  const std::string state = p.value("state", std::string());
  event.state = state == "completed"  ? DownloadState::kCompleted
                : state == "canceled" ? DownloadState::kInterrupted
                                      : DownloadState::kInProgress;
  event.result_file_path = it->second.result_file_path;
  if (event.state == DownloadState::kCompleted) {
    event.staged_path = proposed_download_path(browser_.options().download_staging_folder, id);
  }
  if (event.state == DownloadState::kInProgress) {
    if (it->second.decided && !it->second.cancelled) listener_->download_progress(event);
    return;
  }
  if (it->second.cancelled) event.state = DownloadState::kInterrupted;
  if (!it->second.decided) {
    it->second.held = event;  // reported once the shell decides
    return;
  }
  impl_->downloads.erase(it);
  listener_->download_progress(event);
}

void Page::resolve_dialog(const std::string& id, const DialogDecision& decision) {
  if (impl_->open_dialog != id) return;
  impl_->open_dialog.reset();
  Json params = {{"accept", decision.accept}};
  if (!decision.text.empty()) params["promptText"] = decision.text;
  command("Page.handleJavaScriptDialog", std::move(params));
}

// ---- Settings and appearance ----

void Page::apply_settings(const PageSettings& settings) {
  settings_ = settings;
  command("Emulation.setScriptExecutionDisabled", {{"value", !settings.script_enabled}});
  if (settings.user_agent) {
    command("Emulation.setUserAgentOverride", {{"userAgent", *settings.user_agent}});
  }
}

void Page::set_color_scheme(ColorScheme scheme) {
  const char* value = scheme == ColorScheme::kDark    ? "dark"
                      : scheme == ColorScheme::kLight ? "light"
                                                      : "";
  command("Emulation.setEmulatedMedia",
          {{"features", Json::array({{{"name", "prefers-color-scheme"}, {"value", value}}})}});
}

void Page::set_metrics(const ViewMetrics& metrics) {
  metrics_ = metrics;
  apply_metrics();
}

void Page::apply_metrics() {
  const double scale = device_scale(metrics_);
  command("Emulation.setDeviceMetricsOverride", {{"width", css_length(metrics_.width, scale)},
                                                 {"height", css_length(metrics_.height, scale)},
                                                 {"deviceScaleFactor", scale},
                                                 {"mobile", false}});
  if (impl_->screencast_running) restart_screencast();
}

void Page::set_visible(bool visible) {
  impl_->visible = visible;
  restart_screencast();
}

void Page::set_focus(bool focused) {
  command("Emulation.setFocusEmulationEnabled", {{"enabled", focused}});
}

// ---- Display and input ----

void Page::start_screencast(const ScreencastOptions& options) {
  impl_->screencast = options;
  impl_->screencast_wanted = true;
  restart_screencast();
}

void Page::stop_screencast() {
  impl_->screencast_wanted = false;
  restart_screencast();
}

void Page::restart_screencast() {
  if (impl_->screencast_running) command("Page.stopScreencast");
  impl_->screencast_running = impl_->screencast_wanted && impl_->visible;
  if (!impl_->screencast_running) return;
  Json params = {{"format", impl_->screencast.format},
                 {"maxWidth", metrics_.width},
                 {"maxHeight", metrics_.height},
                 {"everyNthFrame", std::max(1, impl_->screencast.every_nth_frame)}};
  if (impl_->screencast.format == "jpeg") params["quality"] = impl_->screencast.quality;
  command("Page.startScreencast", std::move(params));
}

void Page::ack_frame(int ack_id) { command("Page.screencastFrameAck", {{"sessionId", ack_id}}); }

void Page::mouse(const MouseInput& input) {
  const double scale = device_scale(metrics_);
  command("Input.dispatchMouseEvent", {{"type", mouse_type(input.kind)},
                                       {"x", input.x / scale},
                                       {"y", input.y / scale},
                                       {"button", button_name(input.button)},
                                       {"buttons", input.buttons},
                                       {"clickCount", input.click_count},
                                       {"modifiers", input.modifiers}});
}

void Page::wheel(const WheelInput& input) {
  const double scale = device_scale(metrics_);
  command("Input.dispatchMouseEvent", {{"type", "mouseWheel"},
                                       {"x", input.x / scale},
                                       {"y", input.y / scale},
                                       {"deltaX", input.delta_x},
                                       {"deltaY", input.delta_y},
                                       {"modifiers", input.modifiers}});
}

void Page::key(const KeyInput& input) {
  Json params = {{"type", key_type(input.kind)},
                 {"modifiers", input.modifiers},
                 {"windowsVirtualKeyCode", input.windows_virtual_key_code},
                 {"nativeVirtualKeyCode", input.native_virtual_key_code},
                 {"autoRepeat", input.auto_repeat},
                 {"isKeypad", input.is_keypad},
                 {"isSystemKey", input.is_system_key},
                 {"location", input.location}};
  if (!input.key.empty()) params["key"] = input.key;
  if (!input.code.empty()) params["code"] = input.code;
  if (!input.text.empty()) params["text"] = input.text;
  if (!input.unmodified_text.empty()) params["unmodifiedText"] = input.unmodified_text;
  command("Input.dispatchKeyEvent", std::move(params));
}

void Page::insert_text(std::string_view text) { command("Input.insertText", {{"text", text}}); }

void Page::set_composition(std::string_view text, int selection_start, int selection_end) {
  command("Input.imeSetComposition",
          {{"text", text}, {"selectionStart", selection_start}, {"selectionEnd", selection_end}});
}

// ---- New windows and the end of the page ----

void Page::window_target_attached(const std::string& target_id, const std::string& session,
                                  const std::string& url) {
  NewWindowDecision decision;
  if (!impl_->window_decisions.empty()) {
    decision = impl_->window_decisions.front();
    impl_->window_decisions.pop_front();
  } else {
    // A window the page did not announce: ask now.
    NewWindowRequest request{.uri = url};
    listener_->new_window_requested(request, decision);
  }
  auto& c = browser_.connection();
  browser_.window_decided(target_id, decision.handled);
  // Handled: nothing opens. The window's document request is refused at the
  // browser; the window runs (it shares its opener's renderer, which stays
  // paused while the window waits) and is closed.
  c.send("Runtime.runIfWaitingForDebugger", Json::object(), session);
  if (decision.handled) c.send("Target.closeTarget", {{"targetId", target_id}});
}

void Page::close() {
  if (closed_) return;
  browser_.connection().send("Target.closeTarget", {{"targetId", target_id_}});
  closed_ = true;
  browser_.connection().forget_session(session_id_);
}

void Page::target_gone() {
  if (closed_) return;
  closed_ = true;
  browser_.connection().forget_session(session_id_);
  // The page closed itself past window.close (which asks instead): the web
  // view is empty now, which is what a close request leads to.
  listener_->window_close_requested();
}

void Page::browser_gone() {
  if (closed_) return;
  closed_ = true;
  listener_->process_failed(ProcessFailure::kBrowserProcessExited);
}

}  // namespace orvix::chromium
