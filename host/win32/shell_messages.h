// The shell's own window messages, registered once per process.
#pragma once

#include <windows.h>

#include <string_view>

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

}  // namespace orvix::host::win32
