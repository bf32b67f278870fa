#include "host/webview2/deferred_work.h"

#include <commctrl.h>

#include <memory>

#include "host/webview2/hresult.h"

namespace orvix::host::webview2 {
namespace {

constexpr UINT_PTR kSubclassId = 0x564D4457;  // "VMDW"

using Work = std::function<void()>;

LRESULT CALLBACK deferred_work_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR) {
  if (msg == deferred_work_message()) {
    std::unique_ptr<Work> work(reinterpret_cast<Work*>(wparam));
    if (work && *work) (*work)();
    work.reset();
    // Wakes the run loop, which only looks again after a paint or input.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INTERNALPAINT);
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wparam, lparam);
}

}  // namespace

UINT deferred_work_message() {
  static const UINT message = RegisterWindowMessageA("Velmora.WebView.DeferredWork");
  return message;
}

void install_deferred_work(HWND host) {
  SetWindowSubclass(host, deferred_work_proc, kSubclassId, 0);
}

Status post_deferred_work(HWND host, std::function<void()> work) {
  auto box = std::make_unique<Work>(std::move(work));
  if (!PostMessageW(host, deferred_work_message(), reinterpret_cast<WPARAM>(box.get()), 0)) {
    return Error{"PostMessage failed ; is the messages queue full? (" +
                 hresult_text(HRESULT_FROM_WIN32(GetLastError())) + ")"};
  }
  box.release();
  return ok_status();
}

}  // namespace orvix::host::webview2
