// SHA-1 (FIPS 180-4), only for the WebSocket handshake's accept value, which
// the protocol defines with it; nothing here relies on it for security.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvix::chromium {

std::array<uint8_t, 20> sha1(std::string_view bytes);

}  // namespace orvix::chromium
