// Z85 (ZeroMQ RFC 32): printable encoding of binary data, five characters per
// four bytes, with an alphabet that needs no escaping inside JS or JSON strings.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix::bridge {

// `bytes` must be a multiple of four long; anything else is an error, as the
// RFC defines no padding.
Result<std::string> z85_encode(std::string_view bytes);
Result<std::string> z85_decode(std::string_view text);

}  // namespace orvix::bridge
