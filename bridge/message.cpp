#include "bridge/message.h"

#include <limits>

#include "bridge/dispatch.h"
#include "bridge/identifiers.h"
#include "bridge/js_literal.h"

namespace orvix::bridge {
namespace {

using nlohmann::json;

std::string field_error(std::string_view field, std::string_view expected, const json& found) {
  return "invalid type for field `" + std::string(field) + "`: expected " + std::string(expected) +
         ", found " + found.type_name();
}

Result<std::string> string_field(const json& object, std::string_view field) {
  const auto it = object.find(field);
  if (it == object.end()) return Error{"missing field `" + std::string(field) + "`"};
  if (!it->is_string()) return Error{field_error(field, "a string", *it)};
  return it->get<std::string>();
}

Result<uint32_t> id_field(const json& object, std::string_view field) {
  const auto it = object.find(field);
  if (it == object.end()) return Error{"missing field `" + std::string(field) + "`"};
  if (!it->is_number_unsigned() || it->get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
    return Error{field_error(field, "an unsigned 32-bit integer", *it)};
  }
  return static_cast<uint32_t>(it->get<uint64_t>());
}

bool is_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    if (!token) return false;
  }
  return true;
}

bool is_header_value(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Status read_headers(const json& headers, HttpHeaders& out) {
  if (!headers.is_object()) return Error{field_error("headers", "a map", headers)};
  for (const auto& [name, value] : headers.items()) {
    if (!is_header_name(name)) return Error{"invalid header name in field `headers`"};
    if (!value.is_string()) return Error{field_error("headers", "string values", value)};
    const auto& text = value.get_ref<const std::string&>();
    if (!is_header_value(text)) return Error{"invalid header value in field `headers`"};
    out.append(name, text);
  }
  return ok_status();
}

Status read_options(const json& message, PostedMessage& out) {
  const auto it = message.find("options");
  if (it == message.end() || it->is_null()) return ok_status();
  if (!it->is_object()) return Error{field_error("options", "an object", *it)};
  if (const auto headers = it->find("headers"); headers != it->end()) {
    if (auto status = read_headers(*headers, out.headers); !status) return status;
  }
  if (const auto blocked = it->find("customProtocolIpcBlocked"); blocked != it->end()) {
    if (!blocked->is_boolean()) {
      return Error{field_error("customProtocolIpcBlocked", "a boolean", *blocked)};
    }
    out.custom_protocol_ipc_blocked = blocked->get<bool>();
  }
  return ok_status();
}

Result<PostedMessage> read_message(json& message) {
  if (!message.is_object()) return Error{field_error("message", "an object", message)};
  PostedMessage out;
  auto cmd = string_field(message, "cmd");
  if (!cmd) return Error{cmd.error()};
  out.cmd = std::move(*cmd);
  const auto callback = id_field(message, "callback");
  if (!callback) return Error{callback.error()};
  out.callback = *callback;
  const auto error = id_field(message, "error");
  if (!error) return Error{error.error()};
  out.error = *error;
  if (auto payload = message.find("payload"); payload != message.end()) {
    out.payload = std::move(*payload);
  }
  if (auto status = read_options(message, out); !status) return Error{status.error()};
  auto key = string_field(message, kInvokeKeyField);
  if (!key) return Error{key.error()};
  out.invoke_key = std::move(*key);
  return out;
}

// Raw bytes have no JSON form of their own; the page receives them as an
// array of byte values.
std::string bytes_as_json_array(std::string_view bytes) {
  std::string out = "[";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(',');
    out += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  out.push_back(']');
  return out;
}

}  // namespace

Result<PostedMessage> parse_posted_message(std::string_view text) {
  json message;
  try {
    message = json::parse(text);
  } catch (const json::exception& e) {
    return Error{e.what()};
  }
  return read_message(message);
}

bool use_json_parse_form(size_t json_size, char first, size_t parse_form_size) {
  return json_size > kJsonParseThreshold && (first == '{' || first == '[') &&
         parse_form_size < kMaxJsStringLength;
}

std::string console_error_script(std::string_view text) {
  return "console.error(" + json_string(text) + ")";
}

std::string run_callback_script(uint32_t id, std::string_view json_text) {
  std::string value;
  if (json_text.size() > kJsonParseThreshold &&
      (json_text.front() == '{' || json_text.front() == '[')) {
    std::string form = "JSON.parse(" + single_quoted_js(json_text) + ")";
    if (use_json_parse_form(json_text.size(), json_text.front(), form.size())) {
      value = std::move(form);
    }
  }
  if (value.empty()) value = js_safe_json(json_text);
  std::string script = "window.";
  script.append(kBridgeObject).append(".runCallback(").append(std::to_string(id));
  script.append(", ").append(value).append(")");
  return script;
}

std::string response_script(uint32_t callback, uint32_t error, const InvokeResponse& answer) {
  if (answer.kind == InvokeResponse::Kind::kRaw) {
    return run_callback_script(callback, bytes_as_json_array(answer.data));
  }
  if (!json::accept(answer.data)) {
    return run_callback_script(error, json_string("the command's answer is not valid JSON"));
  }
  return run_callback_script(answer.ok() ? callback : error, answer.data);
}

void handle_posted_message(const BridgeServices& services, const std::optional<WebviewRef>& webview,
                           std::string_view text, std::string_view source_url,
                           const ScriptEvaluator& evaluate) {
  if (!webview) return;
  auto message = parse_posted_message(text);
  if (!message) return evaluate(console_error_script(message.error()));

  InvokeRequest request;
  request.cmd = std::move(message->cmd);
  request.callback = message->callback;
  request.error = message->error;
  request.url = std::string(source_url);
  request.body = std::move(message->payload);
  request.headers = std::move(message->headers);
  request.invoke_key = std::move(message->invoke_key);
  // Successes would all be delivered by evaluation here: nothing in this
  // program streams results back through a page channel.
  dispatch(services, *webview, std::move(request),
           [evaluate, callback = message->callback, error = message->error](InvokeResponse answer) {
             evaluate(response_script(callback, error, answer));
           });
}

}  // namespace orvix::bridge
