// Paths between the client's Windows view and the browser's Linux view. Wine
// exports the conversions from kernel32; they are looked up at run time, and
// their absence means the runtime is not under Wine, where it cannot start
// its Linux browser.
#pragma once

#include <optional>
#include <string>

namespace orvix::chromium::dll {

bool running_under_wine();
// "C:\users\root\AppData" -> "/root/.wine/drive_c/users/root/AppData" (UTF-8).
std::optional<std::string> unix_path(const std::wstring& windows_path);
// "/tmp/x" -> "Z:\tmp\x".
std::optional<std::wstring> windows_path(const std::string& unix_path);

}  // namespace orvix::chromium::dll
