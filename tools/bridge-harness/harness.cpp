/*
 * Replays web view traffic for the bridge without an engine: each JSON line names a channel
 * request, an asset request or a posted message, and the harness answers it with a JSON line as
 * the host's web view layer would. Channel and asset requests first pass through handed_over,
 * which checks that the scheme matches, rewrites the URL and builds the request before any handler
 * sees it. The services record, the permission authority, the channel data and the asset handler
 * are built once and used for every line.
 */
#include "tools/bridge-harness/harness.h"

#include <optional>
#include <variant>

#include "assets/asset_table.h"
#include "assets/origin.h"
#include "base/base64.h"
#include "base/url.h"
#include "bridge/channel.h"
#include "bridge/identifiers.h"
#include "bridge/message.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/scheme_exchange.h"
#include "host/engine/window_options.h"

namespace orvix::tools {
namespace {

using nlohmann::json;

// A start URL that does not parse gives the origin "null"; otherwise assets::window_origin derives
// it from the form.
std::string window_origin_of(const platform::PlatformForm& form, const std::string& start_url) {
  const auto url = parse_url(start_url);
  return url ? assets::window_origin(form, *url) : std::string("null");
}

// Each header becomes a two-element [name, value] array, in the order entries() yields them, which
// is the shape request_from_json reads back.
json headers_json(const HttpHeaders& headers) {
  json out = json::array();
  for (const auto& header : headers.entries()) out.push_back({header.name, header.value});
  return out;
}

// The request as the engine reports it to the web view layer.
Result<host::RawSchemeRequest> request_from_json(const json& value) {
  // Missing fields fall back to a GET with an empty URL and no headers; one malformed header pair
  // rejects the whole request rather than being skipped.
  if (!value.is_object()) return Error{"request must be an object"};
  host::RawSchemeRequest request;
  request.method = value.value("method", "GET");
  request.url = value.value("url", "");
  for (const auto& header : value.value("headers", json::array())) {
    if (!header.is_array() || header.size() != 2 || !header[0].is_string() ||
        !header[1].is_string()) {
      return Error{"headers must be [name, value] pairs of strings"};
    }
    request.headers.push_back({header[0].get<std::string>(), header[1].get<std::string>()});
  }
  auto body = base64_decode(value.value("body", ""));
  if (!body) return Error{body.error()};
  request.body = std::move(body.value());
  return request;
}

json response_json(const HttpResponse& response) {
  return {{"status", response.status},
          {"headers", headers_json(response.headers)},
          {"body", base64_encode(response.body)}};
}

json error_line(const json& id, std::string text) {
  return {{"id", id}, {"error", std::move(text)}};
}

// What the web view layer answers at once, without a handler, when it cannot
// build the request (its header block is the error text, no header pairs).
json bad_request_json(const json& id, const std::string& error) {
  // Only the status comes from host::bad_request; the reply has no headers and an empty body, and
  // the error text goes under "bad_request".
  const host::EngineResponse answer = host::bad_request(error);
  return {{"id", id},
          {"answered", true},
          {"response", {{"status", answer.status}, {"headers", json::array()}, {"body", ""}}},
          {"bad_request", error}};
}

}  // namespace

BridgeHarness::BridgeHarness(HarnessSettings settings)
    : settings_(std::move(settings)),
      permissions_(bridge::make_permission_authority()),
      assets_(window_origin_of(*settings_.form, settings_.start_url),
              assets::embedded_asset_table(),
              assets::CspSettings{},
              host::handed_over_application_origin(settings_.use_https_scheme)) {
  // services_ holds pointers to this harness's own members, so they point at valid objects only
  // while this object stays at its address.
  services_.invoke_key = settings_.invoke_key;
  services_.permissions = permissions_.get();
  services_.channel_data = &channel_data_;
  // Order matters: route_scheme_request answers with an index into this list, and handed_over
  // compares names[*match] with the scheme it expects.
  services_.custom_schemes = {std::string(assets::kAssetScheme),
                              std::string(bridge::kChannelScheme)};
  services_.platform = settings_.form;
}

json BridgeHarness::ready_line() const {
  json scripts = json::array();
  const platform::PlatformForm& form = *settings_.form;
  auto rendered = bridge::bootstrap_scripts(form, {.invoke_key = settings_.invoke_key,
                                                   .window_label = webview_.window_label,
                                                   .webview_label = webview_.webview_label,
                                                   .use_https_scheme = settings_.use_https_scheme});
  // A rendering error turns the whole ready line into a "failed" line that carries no scripts.
  if (!rendered) return {{"type", "failed"}, {"error", rendered.error()}};
  for (const auto& script : *rendered) scripts.push_back(script.source);
  return {{"type", "ready"},
          {"platform", form.name},
          {"invoke_key", settings_.invoke_key},
          {"application_origin",
           assets::application_origin(form, settings_.use_https_scheme).origin()},
          {"channel_origin",
           platform::scheme_origin(form, bridge::kChannelScheme, settings_.use_https_scheme)},
          {"scripts", std::move(scripts)}};
}

json BridgeHarness::handle_line(const json& line) {
  // A line that is not an object gets a null id and the empty type, which falls through to the
  // unknown-type error.
  const json id = line.is_object() ? line.value("id", json()) : json();
  const std::string type = line.is_object() ? line.value("type", "") : "";
  try {
    if (type == "channel") return answer_channel(line);
    if (type == "asset") return answer_asset(line);
    if (type == "message") return answer_message(line);
  } catch (const json::exception& e) {
    return error_line(id, e.what());
  }
  return error_line(id, "unknown line type \"" + type + "\"");
}

// The scheme routing of the web view layer, with its own functions: the
// engine's URL must fall under `scheme`'s filter, is rewritten to the
// scheme's form and the request is built (and checked) as the host builds
// it. Either the request as the scheme's handler receives it, or the line to
// answer with when the harness or the web view layer stops before any handler.
std::variant<HttpRequest, json> BridgeHarness::handed_over(const json& line,
                                                           std::string_view scheme) const {
  const json id = line.value("id", json());
  auto raw = request_from_json(line.at("request"));
  if (!raw) return error_line(id, raw.error());
  const platform::PlatformForm& form = *settings_.form;
  // The web view's custom-scheme table, in the order the host registers it.
  const std::vector<std::string>& names = services_.custom_schemes;
  const auto match =
      host::route_scheme_request(form, raw->url, settings_.use_https_scheme, names);
  // A URL that no scheme claims, or that the other scheme claims, is refused: for example, an
  // asset URL sent as a channel line fails here.
  if (!match || names[*match] != scheme) {
    return error_line(id, "the web view would not hand " + raw->url + " to the " +
                              std::string(scheme) + " scheme");
  }
  raw->url = host::handed_over_url(form, raw->url, settings_.use_https_scheme, scheme);
  auto built = host::build_scheme_request(std::move(*raw));
  // A request the builder rejects gets the web view layer's immediate answer, marked answered,
  // rather than a plain error line.
  if (!built) return bad_request_json(id, built.error());
  return std::move(built).value();
}

json BridgeHarness::answer_channel(const json& line) {
  auto handed = handed_over(line, bridge::kChannelScheme);
  if (const json* reply = std::get_if<json>(&handed)) return *reply;
  std::optional<bridge::WebviewRef> webview;
  // With webview_gone set, the handler gets no web view, which exercises its path for a missing
  // one.
  if (!line.value("webview_gone", false)) webview = webview_;
  const auto answer =
      bridge::answer_channel_request(services_, webview, std::get<HttpRequest>(handed));
  // An empty result means the channel left the request unanswered; the reply says so with answered
  // false and no response.
  if (!answer) return {{"id", line["id"]}, {"answered", false}};
  return {{"id", line["id"]}, {"answered", true}, {"response", response_json(*answer)}};
}

json BridgeHarness::answer_asset(const json& line) {
  auto handed = handed_over(line, assets::kAssetScheme);
  if (const json* reply = std::get_if<json>(&handed)) return *reply;
  return {{"id", line["id"]},
          {"answered", true},
          {"response", response_json(assets_.handle(std::get<HttpRequest>(handed)))}};
}

json BridgeHarness::answer_message(const json& line) {
  std::optional<bridge::WebviewRef> webview;
  if (!line.value("webview_gone", false)) webview = webview_;
  json scripts = json::array();
  bridge::handle_posted_message(
      services_, webview, line.at("text").get<std::string>(), line.at("url").get<std::string>(),
      [&scripts](std::string script) { scripts.push_back(std::move(script)); });
  return {{"id", line["id"]}, {"scripts", std::move(scripts)}};
}

}  // namespace orvix::tools
