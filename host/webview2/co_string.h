// Strings that cross the COM boundary in task memory (CoTaskMemAlloc):
// the engine hands some out for us to free, and frees the ones we hand out.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvix::host::webview2 {

// Takes a string the callee allocated with CoTaskMemAlloc and frees it.
std::string take_co_string(LPWSTR text);

// A copy of `text` in task memory for a callee that frees it with
// CoTaskMemFree; null when the memory cannot be had.
LPWSTR copy_to_co_string(std::wstring_view text);

}  // namespace orvix::host::webview2
