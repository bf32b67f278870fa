// The window's taskbar button.
#pragma once

#include <windows.h>

namespace orvix::host::win32 {

// AddTab, or DeleteTab when the window skips the taskbar. Needs COM on the
// calling thread; failures leave the taskbar as it is.
void set_taskbar_button(HWND window, bool skip_taskbar);

}  // namespace orvix::host::win32
