// Sends the client's main thread a quit message from another process, the way
// a system tool or an installer asking programs to end might: the run loop
// must take it as a normal end (exit code 0), not as a failure.
//   orvix-quit-sender    exit 0 once posted, 2 without a window, 3 if refused
#include <windows.h>

#include <cstdio>

#include "tests/system/main_window.h"

int main() {
  HWND window = orvix::system_test::find_main_window();
  if (!window) {
    std::fprintf(stderr, "no visible window of class VelmoraShell\n");
    return 2;
  }
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!PostThreadMessageW(thread, WM_QUIT, 0, 0)) {
    std::fprintf(stderr, "PostThreadMessageW failed: %lu\n", GetLastError());
    return 3;
  }
  return 0;
}
