// Asks a running client from the install folder to close (WM_CLOSE to its
// main window, which ends it as the close box does) and waits for it.
#pragma once

#include <string>

namespace orvix::installer::win32 {

// True when no client from `client_path` runs any more. Only windows of the
// client's class whose process image is `client_path` are asked; nothing is
// ever terminated.
bool close_running_client(const std::wstring& client_path, unsigned wait_seconds);

}  // namespace orvix::installer::win32
