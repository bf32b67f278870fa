// Finds the client's main window from another process: the first visible
// window of the shell's class, waited for up to 10 seconds.
#pragma once

#include <windows.h>

namespace orvix::system_test {

inline HWND find_main_window() {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (HWND window = FindWindowW(L"VelmoraShell", nullptr); window && IsWindowVisible(window)) {
      return window;
    }
    Sleep(50);
  }
  return nullptr;
}

}  // namespace orvix::system_test
