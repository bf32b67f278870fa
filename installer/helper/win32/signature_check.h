// Asks the system (WinVerifyTrust) whether a file's Authenticode signature is
// valid and chains to a trusted root.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace orvix::installer::win32 {

// WinVerifyTrust's answer for the open file `file` (named `path`), unset when
// this system has no WinVerifyTrust to ask.
std::optional<int32_t> verify_signature(const wchar_t* path, HANDLE file);

}  // namespace orvix::installer::win32
