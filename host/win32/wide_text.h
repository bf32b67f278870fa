// UTF-8 <-> the system's UTF-16 strings.
#pragma once

#include <string>
#include <string_view>

#include "host/window/utf16.h"

namespace orvix::host::win32 {

inline std::wstring wide(std::string_view utf8) {
  const std::u16string text = utf8_to_utf16(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::string narrow(std::wstring_view text) {
  return utf16_to_utf8(std::u16string(text.begin(), text.end()));
}

}  // namespace orvix::host::win32
