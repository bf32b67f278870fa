// Looks at the client's main window from another process, as a user's tools
// would: its title, client size and minimum size; and asks it to close.
//   orvix-window-probe probe    print key=value lines
//   orvix-window-probe shrink   try to make the window 100x100, print the client size
//   orvix-window-probe close    post WM_CLOSE
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/system/main_window.h"

namespace {

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

void print_client(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  std::printf("client=%ldx%ld\n", client.right - client.left, client.bottom - client.top);
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "probe";
  HWND window = orvix::system_test::find_main_window();
  if (!window) {
    std::fprintf(stderr, "no visible window of class VelmoraShell\n");
    return 2;
  }
  if (std::strcmp(command, "close") == 0) return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 3;
  if (std::strcmp(command, "shrink") == 0) {
    SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    print_client(window);
    return 0;
  }
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  std::printf("title=%s\n", utf8(title).c_str());
  print_client(window);
  std::printf("style=0x%08lx\nex_style=0x%08lx\n", GetWindowLongW(window, GWL_STYLE),
              GetWindowLongW(window, GWL_EXSTYLE));
  return 0;
}
