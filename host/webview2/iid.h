// Interface identifiers written as the registry text the interface facts give,
// turned into a GUID at compile time so each IID is copied exactly once.
#pragma once

#include <windows.h>

namespace orvix::host::webview2 {

constexpr unsigned hex_digit(char c) {
  return c >= '0' && c <= '9'   ? unsigned(c - '0')
         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                : throw "not a hex digit";
}

constexpr unsigned long hex_value(const char* text, int digits) {
  unsigned long value = 0;
  for (int i = 0; i < digits; ++i) value = value * 16 + hex_digit(text[i]);
  return value;
}

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", without braces.
template <size_t N>
constexpr IID parse_iid(const char (&text)[N]) {
  static_assert(N == 37, "an IID is 36 characters");
  IID iid{};
  iid.Data1 = hex_value(text, 8);
  iid.Data2 = static_cast<unsigned short>(hex_value(text + 9, 4));
  iid.Data3 = static_cast<unsigned short>(hex_value(text + 14, 4));
  const int offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i)
    iid.Data4[i] = static_cast<unsigned char>(hex_value(text + offsets[i], 2));
  return iid;
}

}  // namespace orvix::host::webview2
