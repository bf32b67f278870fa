// The shell's own window messages, registered once per process.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/fatal.h"

namespace orvix::host::win32 {

inline constexpr std::string_view kPostMessageFailed =
    "PostMessage failed ; is the messages queue full?";

struct ShellMessages {
  UINT wake_up;          // to the hidden window: queued work is waiting
  UINT destroy_window;   // to a window: destroy yourself, on the main thread
  UINT keep_maximized;   // to a window: wParam 1 freezes the maximized flag, 0 releases it
  UINT taskbar_created;  // the system's broadcast after Explorer restarts
};

const ShellMessages& shell_messages();

// Registers a window message. A failed registration (0) is fatal: the shell
// would use WM_NULL, which other programs send to probe whether a window
// still answers, and act on it.
UINT register_window_message(const wchar_t* name, SourceLocation where = SourceLocation::current());
UINT register_window_message(const char* name, SourceLocation where = SourceLocation::current());

// The check both make of the system's answer, with its last error.
UINT checked_window_message(UINT id, std::string_view name, DWORD error, SourceLocation where);

}  // namespace orvix::host::win32
