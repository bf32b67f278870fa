// Base64 (RFC 4648, with padding): the harness's JSON lines and the DevTools
// protocol carry bytes (bodies, frames, WebSocket keys) as text.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix {

std::string base64_encode(std::string_view bytes);
Result<std::string> base64_decode(std::string_view text);

}  // namespace orvix
