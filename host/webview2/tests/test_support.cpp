/*
 * Provides helpers for the web view tests. create_main_window makes a visible top-level window
 * whose client area, not its outer frame, has the requested size. pump_until runs the thread's
 * message loop until a predicate holds or a deadline passes. The remaining functions search a
 * journal of strings: find_entry finds the first match from an index, missing_in_order uses it to
 * check that expected entries appear as an ordered subsequence, and count_prefix counts entries
 * that start with a prefix.
 */
#include "host/webview2/tests/test_support.h"

namespace orvix::host::webview2::testing {

HWND create_main_window(int client_width, int client_height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VelmoraTestMainWindow";
  // Registering the class again fails once it already exists, but the class stays usable, so
  // repeated calls across tests still work and the result is ignored.
  RegisterClassW(&wc);
  RECT rect{0, 0, client_width, client_height};
  // Grows the rectangle by the frame and caption, so an 800x600 request gives an 800x600 client
  // area.
  AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowExW(0, wc.lpszClassName, L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                         rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // done() is checked before the deadline, so a condition that already holds returns true at
    // once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      // Waits up to 10 ms for any input instead of spinning, then loops back to check done() and
      // the deadline again.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

// A start index at or past the end finds nothing and returns -1.
int find_entry(const std::vector<std::string>& journal, const std::string& entry, int from) {
  for (int i = from; i < static_cast<int>(journal.size()); ++i) {
    if (journal[i] == entry) return i;
  }
  return -1;
}

std::string missing_in_order(const std::vector<std::string>& journal,
                             const std::vector<std::string>& expected) {
  int at = 0;
  for (const auto& entry : expected) {
    const int found = find_entry(journal, entry, at);
    if (found < 0) return "missing or out of order: " + entry;
    // Resuming one past each match means repeated expected entries need separate journal entries:
    // journal {A,B,A} with expected {A,A} matches at 0, then at 2.
    at = found + 1;
  }
  return {};
}

int count_prefix(const std::vector<std::string>& journal, const std::string& prefix) {
  int n = 0;
  // rfind with position 0 only tests for a match at the start, and the bool adds 0 or 1; an empty
  // prefix counts every entry.
  for (const auto& entry : journal) n += entry.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace orvix::host::webview2::testing
