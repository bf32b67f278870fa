#include "host/webview2/message_wait.h"

#include <windows.h>

#include "host/shell/callback_guard.h"
#include "host/webview2/hresult.h"

namespace orvix::host::webview2 {

Status pump_messages_until(const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) return webview2_failure(HRESULT_FROM_WIN32(GetLastError()));
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return webview2_failure(E_ABORT);
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // This loop stands in for the run loop while it waits: a fatal error kept
    // by a procedure or handler is raised here, as the run loop would.
    host::rethrow_kept_fatal();
  }
  return ok_status();
}

}  // namespace orvix::host::webview2
