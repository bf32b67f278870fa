// Asks a running installed client to close and waits for it: WM_CLOSE to its
// main window, which ends it as the close box does, or OK to its
// missing-runtime dialog, which ends it as the user's answer does.
#pragma once

#include <string>

namespace orvix::installer::win32 {

// True when no process runs the file `client_path` any more. Only windows of
// processes whose image is that very file are answered; nothing is ever
// terminated.
bool close_running_client(const std::wstring& client_path, unsigned wait_seconds);

}  // namespace orvix::installer::win32
