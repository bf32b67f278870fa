// Runs the thread's messages until a condition holds or a generous limit
// passes; the limit only stops a broken test from hanging.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "host/shell/callback_guard.h"

namespace orvix::host::win32::testing {

inline bool pump_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      rethrow_kept_fatal();
    }
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

}  // namespace orvix::host::win32::testing
