// UTF-8 <-> UTF-16 at the edge between our strings and the system's.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvix::host::webview2 {

std::wstring widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);
// Takes a string the callee allocated with CoTaskMemAlloc and frees it.
std::string take_co_string(LPWSTR text);

}  // namespace orvix::host::webview2
