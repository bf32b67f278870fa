// The records a bridge request travels in, from either path (request channel
// or posted message) through dispatch to the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/http.h"
#include "platform/form.h"

namespace orvix::bridge {

class PermissionAuthority;
class ChannelDataQueue;

struct RawBytes {
  std::string bytes;
  bool operator==(const RawBytes&) const = default;
};

using InvokeBody = std::variant<nlohmann::json, RawBytes>;

struct InvokeRequest {
  std::string cmd;
  uint32_t callback = 0;
  uint32_t error = 0;
  // The calling document's origin (channel) or URL (posted message), as text;
  // it decides whether the caller counts as local.
  std::string url;
  InvokeBody body;
  HttpHeaders headers;
  std::string invoke_key;
};

// A command's answer. `data` is JSON text for kJson and kError (an error value
// is a JSON value, in this program always a string), bytes for kRaw.
struct InvokeResponse {
  enum class Kind { kJson, kRaw, kError };
  Kind kind = Kind::kError;
  std::string data;

  static InvokeResponse json(std::string text) { return {Kind::kJson, std::move(text)}; }
  static InvokeResponse raw(std::string bytes) { return {Kind::kRaw, std::move(bytes)}; }
  static InvokeResponse error_json(std::string text) { return {Kind::kError, std::move(text)}; }
  // An error whose value is the string `message`.
  static InvokeResponse error_message(std::string_view message);

  bool ok() const { return kind != Kind::kError; }
  bool operator==(const InvokeResponse&) const = default;
};

// Called exactly once per answered request; may be called on any thread.
using InvokeResponder = std::function<void(InvokeResponse)>;

// The web view a request came from.
struct WebviewRef {
  std::string window_label;
  std::string webview_label;
};

// Process-wide pieces that dispatch needs; shared by every web view.
struct BridgeServices {
  std::string invoke_key;
  const PermissionAuthority* permissions = nullptr;
  ChannelDataQueue* channel_data = nullptr;
  // Names of the custom schemes the web views serve (pages served by them
  // count as local: "http://<name>.localhost" in the Windows form,
  // "<name>://localhost" in the Linux form).
  std::vector<std::string> custom_schemes;
  // The platform's form, which says what a local page's URL looks like; the
  // composition root sets platform::this_build_form(). Unset, no page counts
  // as local (every command is then refused as from a remote page).
  const platform::PlatformForm* platform = nullptr;
  // Receives the standard-error line of a request with a wrong invoke key;
  // empty means standard error itself.
  std::function<void(std::string_view line)> report_error;
};

}  // namespace orvix::bridge
