// Base64 (RFC 4648, with padding) for the harness's JSON lines, which carry
// request and response bodies as text.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix::tools {

std::string base64_encode(std::string_view bytes);
Result<std::string> base64_decode(std::string_view text);

}  // namespace orvix::tools
