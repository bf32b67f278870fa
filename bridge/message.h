// The message path: bridge requests posted as text through the page's
// window.ipc.postMessage once the request channel has failed in a document.
// Answers go back as scripts evaluated in the sending page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/http.h"
#include "base/result.h"
#include "bridge/invoke.h"

namespace orvix::bridge {

struct PostedMessage {
  std::string cmd;
  uint32_t callback = 0;
  uint32_t error = 0;
  nlohmann::json payload;  // null when the message has none
  HttpHeaders headers;     // options.headers
  bool custom_protocol_ipc_blocked = false;
  std::string invoke_key;
};

// The posted text as a message; the error text is what the page's console
// shows.
Result<PostedMessage> parse_posted_message(std::string_view text);

// Values of this size or less are embedded as they are; larger objects and
// arrays go through JSON.parse on a string literal, which engines parse
// faster than the same text as source.
inline constexpr size_t kJsonParseThreshold = 10240;
// Longest string literal an engine accepts.
inline constexpr size_t kMaxJsStringLength = (size_t{1} << 30) - 2;

bool use_json_parse_form(size_t json_size, char first, size_t parse_form_size);

// "console.error(<text as a JSON string>)".
std::string console_error_script(std::string_view text);

// "window.<bridge object>.runCallback(<id>, <value>)" with the JSON text
// `json` as the value; `json` must be valid JSON.
std::string run_callback_script(uint32_t id, std::string_view json);

// The script that delivers `answer` to the page: success to `callback`,
// failure to `error`. An answer claiming JSON that is not valid JSON is
// reported to `error` instead of being embedded as source.
std::string response_script(uint32_t callback, uint32_t error, const InvokeResponse& answer);

using ScriptEvaluator = std::function<void(std::string script)>;

// Handles one posted text from the document at `source_url`: nothing when the
// web view is gone; one console.error script when the text is malformed;
// otherwise dispatch, whose answer (if any) becomes one runCallback script.
void handle_posted_message(const BridgeServices& services, const std::optional<WebviewRef>& webview,
                           std::string_view text, std::string_view source_url,
                           const ScriptEvaluator& evaluate);

}  // namespace orvix::bridge
