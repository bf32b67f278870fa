// How the Windows engine layer reaches a window: its HWND.
#pragma once

#include <windows.h>

namespace orvix::host {

struct NativeWindowRef {
  HWND hwnd = nullptr;
};

}  // namespace orvix::host
