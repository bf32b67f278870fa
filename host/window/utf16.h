// UTF-8 <-> UTF-16 for window titles, class names and dropped file paths.
#pragma once

#include <string>
#include <string_view>

namespace orvix::host {

// Invalid sequences become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

}  // namespace orvix::host
