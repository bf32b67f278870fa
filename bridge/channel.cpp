#include "bridge/channel.h"

#include <optional>
#include <string>

#include "base/text.h"
#include "base/url.h"
#include "bridge/dispatch.h"
#include "bridge/identifiers.h"
#include "bridge/media_type.h"

namespace orvix::bridge {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";
constexpr std::string_view kTextPlain = "text/plain";

std::string concat(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

// Every answer carries the CORS headers, so that cross-origin pages (the
// remote service) can read it and its status header; built in one go, since
// answers are made on every request.
HttpHeaders with_cors(std::string_view name, std::string_view value, std::string_view name2 = {},
                      std::string_view value2 = {}) {
  HttpHeaders headers;
  headers.reserve(4);
  headers.append(name, value);
  if (!name2.empty()) headers.append(name2, value2);
  headers.append("Access-Control-Allow-Origin", "*");
  headers.append("Access-Control-Expose-Headers", kResponseStatusHeader);
  return headers;
}

HttpResponse plain_text(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.headers = with_cors("Content-Type", kTextPlain);
  response.body = std::move(body);
  return response;
}

// The request URL as the web view layer hands a page's channel request over:
// "http://ipc.localhost/<command>" arrives as "ipc://localhost/<command>".
constexpr std::string_view kHandedOverPrefix = "ipc://localhost";
static_assert(kHandedOverPrefix.starts_with(kChannelScheme));

// The path of a request URL in the handed-over form, without query and
// fragment, read directly (every request takes this road, so it is kept
// cheap). It takes only what the full parser reads the same way: the exact
// prefix followed by the path, a query, a fragment or nothing, and no
// trailing space or control character (the parser trims those). Anything
// else is left to the parser.
std::optional<std::string_view> handed_over_path(std::string_view url) {
  if (!url.starts_with(kHandedOverPrefix) || static_cast<unsigned char>(url.back()) <= 0x20) {
    return std::nullopt;
  }
  const std::string_view rest = url.substr(kHandedOverPrefix.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;  // another host ("ipc://localhost.x/"), a port or credentials
  }
  size_t end = 0;
  while (end < rest.size() && rest[end] != '?' && rest[end] != '#') ++end;
  return rest.substr(0, end);
}

// "/<command>" percent-decoded, invalid UTF-8 replaced.
std::string command_from_path(std::string_view path) {
  if (!path.empty()) path.remove_prefix(1);
  std::string name =
      path.find('%') == std::string_view::npos ? std::string(path) : percent_decode_bytes(path);
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return repair_utf8(name);
  }
  return name;
}

}  // namespace

Result<std::string> channel_command_name(std::string_view request_url) {
  if (const auto direct = handed_over_path(request_url)) return command_from_path(*direct);
  const Result<Url> parsed = parse_url(request_url);
  if (!parsed) return Error{"invalid request URL"};
  return command_from_path(parsed->path);
}

namespace {

// The Content-Type as received (for the "not implemented" text) and its
// essence, which decides how the body is read.
struct ContentType {
  std::string_view text;
  bool octet_stream = false;
  bool json = false;
};

Result<ContentType> content_type(const HttpHeaders& headers) {
  const auto value = headers.get("Content-Type");
  if (!value) return ContentType{kOctetStream, true, false};
  const auto media = is_visible_ascii(*value) ? parse_media_type(*value) : Error{""};
  if (!media) return Error{"unknown content type"};
  const bool application = media->type == "application";
  return ContentType{*value, application && media->subtype == "octet-stream",
                     application && media->subtype == "json"};
}

// A header that must be present and readable as text; `role` names it in the
// bridge's own failure texts ("<bridge word> <role> header value ...").
Result<std::string_view> text_header(const HttpHeaders& headers, std::string_view name,
                                     std::string_view role) {
  const auto value = headers.get(name);
  if (!value) return Error{concat("missing ", name, " header")};
  if (!is_visible_ascii(*value)) {
    return Error{concat(kBridgeWord, concat(" ", role, " header value must be a string"))};
  }
  return *value;
}

Result<uint32_t> callback_header(const HttpHeaders& headers, std::string_view name,
                                 std::string_view role) {
  const auto text = text_header(headers, name, role);
  if (!text) return Error{text.error()};
  const auto id = parse_u32_decimal(*text);
  if (!id) {
    return Error{concat(kBridgeWord, concat(" ", role, " header value must be a numeric string"))};
  }
  return *id;
}

// The URL of an Origin header as a web engine sends it for a web page: a
// lower-case http(s) scheme and a lower-case host name, no port. The parser
// would give the same text with "/" added, so it is built directly (every
// request from the service's pages takes this road); anything else, a port
// included, is left to the parser.
std::optional<std::string> plain_origin_url(std::string_view value) {
  std::string_view host;
  if (value.starts_with("https://")) {
    host = value.substr(8);
  } else if (value.starts_with("http://")) {
    host = value.substr(7);
  } else {
    return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) {
      return std::nullopt;
    }
  }
  std::string url;
  url.reserve(value.size() + 1);
  url.append(value).push_back('/');
  return url;
}

Result<std::string> origin_header(const HttpHeaders& headers) {
  const auto value = headers.get("Origin");
  if (!value) return Error{"missing Origin header"};
  if (auto plain = plain_origin_url(*value)) return std::move(*plain);
  if (!is_visible_ascii(*value)) return Error{"Origin header value must be a string"};
  const auto url = parse_url(*value);
  if (!url) return Error{"Origin header is not a valid URL"};
  return url->serialize();
}

Result<InvokeBody> request_body(const ContentType& type, const std::string& body) {
  if (type.octet_stream) return InvokeBody{RawBytes{body}};
  if (type.json) {
    if (body.empty()) return InvokeBody{nlohmann::json::object()};
    try {
      return InvokeBody{nlohmann::json::parse(body)};
    } catch (const nlohmann::json::exception& e) {
      return Error{e.what()};
    }
  }
  return Error{concat("content type ", type.text, " is not implemented")};
}

// The parse chain without the copy of the headers, which dispatch from this
// channel reads from the HTTP request itself.
Result<InvokeRequest> parse_request_fields(const HttpRequest& http) {
  InvokeRequest request;
  auto cmd = channel_command_name(http.url);
  if (!cmd) return Error{cmd.error()};
  request.cmd = std::move(*cmd);

  const auto type = content_type(http.headers);
  if (!type) return Error{type.error()};
  const auto key = text_header(http.headers, kInvokeKeyHeader, "invoke key");
  if (!key) return Error{key.error()};
  request.invoke_key = std::string(*key);
  auto url = origin_header(http.headers);
  if (!url) return Error{url.error()};
  request.url = std::move(*url);
  const auto callback = callback_header(http.headers, kCallbackHeader, "callback");
  if (!callback) return Error{callback.error()};
  request.callback = *callback;
  const auto error = callback_header(http.headers, kErrorHeader, "error");
  if (!error) return Error{error.error()};
  request.error = *error;
  auto body = request_body(*type, http.body);
  if (!body) return Error{body.error()};
  request.body = std::move(*body);
  return request;
}

}  // namespace

Result<InvokeRequest> parse_channel_request(const HttpRequest& http) {
  auto request = parse_request_fields(http);
  if (request) request->headers = http.headers;
  return request;
}

HttpResponse channel_response(InvokeResponse answer) {
  HttpResponse response;
  response.status = 200;
  const bool raw = answer.kind == InvokeResponse::Kind::kRaw;
  response.headers = with_cors("Content-Type", raw ? kOctetStream : kJson, kResponseStatusHeader,
                               answer.ok() ? "ok" : "error");
  response.body = std::move(answer.data);
  return response;
}

bool handle_channel_request(const BridgeServices& services,
                            const std::optional<WebviewRef>& webview, const HttpRequest& request,
                            const HttpResponder& respond) {
  if (request.method == "OPTIONS") {
    HttpResponse preflight;
    preflight.headers = with_cors("Access-Control-Allow-Headers", "*");
    respond(std::move(preflight));
    return true;
  }
  if (request.method != "POST") {
    respond(plain_text(405, "only POST and OPTIONS are allowed"));
    return true;
  }
  if (!webview) {
    respond(plain_text(500, "failed to acquire webview reference"));
    return true;
  }

  const auto parsed = parse_request_fields(request);
  if (!parsed) {
    respond(plain_text(500, parsed.error()));
    return true;
  }
  // The responder may outlive this call (dispatch may answer later, from
  // another thread), so it holds its own copy of the caller's responder.
  return dispatch(services, *webview, *parsed, request.headers, [respond](InvokeResponse answer) {
    respond(channel_response(std::move(answer)));
  });
}

std::optional<HttpResponse> answer_channel_request(const BridgeServices& services,
                                                   const std::optional<WebviewRef>& webview,
                                                   const HttpRequest& request) {
  std::optional<HttpResponse> answer;
  handle_channel_request(services, webview, request,
                         [&answer](HttpResponse response) { answer = std::move(response); });
  return answer;
}

}  // namespace orvix::bridge
