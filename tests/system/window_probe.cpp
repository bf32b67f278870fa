// Looks at the client's main window from another process, as a user's tools
// would: its title, client size and minimum size, its child windows; whether
// it answers; and asks it to close.
//   orvix-window-probe probe    print key=value lines
//   orvix-window-probe shrink   try to make the window 100x100, print the client size
//   orvix-window-probe close    post WM_CLOSE
//   orvix-window-probe ping     send WM_NULL, print the answer time (or that
//                               it went unanswered within the hung limit)
//   orvix-window-probe watch    until the window is gone: WM_NULL every 100 ms,
//                               one line a second (see watch below)
#include <windows.h>

#include <algorithm>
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

// A window that does not answer WM_NULL within this long counts as hung:
// Windows' own rule for calling a window "not responding". Shorter answers
// are measured and printed; what is slow on a busy machine is for a
// benchmark to judge, not for the probe.
constexpr UINT kHungLimitMs = 5000;

double now_ms() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// Milliseconds until the window answered WM_NULL, or a negative number when
// it did not answer within the hung limit.
double ping(HWND window) {
  const double start = now_ms();
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kHungLimitMs, &result)) {
    return -1;
  }
  return now_ms() - start;
}

// One line a second until the window is gone:
//   t=<ms since start> pings=<n> worst=<ms> unanswered=<n> answers=<ms>,<ms>,...
// covering that second (unanswered: not within the hung limit, "-" in the
// list of answers). Flushed per line, so a test can read the figures while
// the client runs.
int watch(HWND window) {
  const double start = now_ms();
  while (IsWindow(window)) {
    int pings = 0, unanswered = 0;
    double worst = 0;
    std::string answers;
    const double second_end = now_ms() + 1000;
    while (now_ms() < second_end && IsWindow(window)) {
      const double answer = ping(window);
      ++pings;
      if (!answers.empty()) answers += ',';
      if (answer < 0) {
        ++unanswered;
        answers += '-';
      } else {
        worst = std::max(worst, answer);
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", answer);
        answers += figure;
      }
      Sleep(100);
    }
    std::printf("t=%.0f pings=%d worst=%.1f unanswered=%d answers=%s\n", now_ms() - start, pings,
                worst, unanswered, answers.c_str());
    std::fflush(stdout);
  }
  return 0;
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
  if (std::strcmp(command, "ping") == 0) {
    const double answer = ping(window);
    if (answer < 0) {
      std::printf("unanswered\n");
      return 4;
    }
    std::printf("answered=%.1f\n", answer);
    return 0;
  }
  if (std::strcmp(command, "watch") == 0) return watch(window);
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
  // The web view's windows live inside the main window; none once it is gone.
  int children = 0;
  EnumChildWindows(
      window,
      [](HWND, LPARAM count) -> BOOL {
        ++*reinterpret_cast<int*>(count);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  std::printf("children=%d\n", children);
  return 0;
}
