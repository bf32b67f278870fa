#include "host/webview2/deferred_work.h"

#include <commctrl.h>

#include <vector>

#include "host/shell/callback_guard.h"
#include "host/webview2/hresult.h"
#include "host/win32/shell_messages.h"

namespace orvix::host::webview2 {
namespace {

constexpr UINT_PTR kSubclassId = 0x564D4457;  // "VMDW"
// The window's queue, for a second installation to find.
constexpr wchar_t kQueueProperty[] = L"Velmora.DeferredWork";

using Queue = std::shared_ptr<DeferredWork>;

LRESULT CALLBACK deferred_work_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR ref) {
  auto* queue = reinterpret_cast<Queue*>(ref);
  if (msg == deferred_work_message()) {
    return host::guard<LRESULT>(0, [&]() -> LRESULT {
      if (auto box = (*queue)->take(reinterpret_cast<DeferredWork::Box*>(wparam))) {
        if (box->work) box->work();
      }
      // Wakes the run loop, which only looks again after a paint or input.
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INTERNALPAINT);
      return 0;
    });
  }
  if (msg == WM_NCDESTROY) {
    // Messages still queued for this window are never delivered: their
    // boxes go now, here on the UI thread.
    (*queue)->close();
    RemovePropW(hwnd, kQueueProperty);
    RemoveWindowSubclass(hwnd, deferred_work_proc, kSubclassId);
    delete queue;
  }
  return DefSubclassProc(hwnd, msg, wparam, lparam);
}

}  // namespace

UINT deferred_work_message() {
  static const UINT message = win32::register_window_message("Velmora.WebView.DeferredWork");
  return message;
}

DeferredWork::~DeferredWork() { close(); }

Status DeferredWork::post(std::function<void()> work) {
  auto box = std::make_unique<Box>(Box{std::move(work)});
  // Held across the post: the UI thread cannot take the box before it is
  // recorded here.
  std::lock_guard guard(lock_);
  if (closed_) return Error{std::string(win32::kPostMessageFailed) + " (the window is gone)"};
  if (!PostMessageW(host_, deferred_work_message(), reinterpret_cast<WPARAM>(box.get()), 0)) {
    return Error{std::string(win32::kPostMessageFailed) + " (" +
                 hresult_text(HRESULT_FROM_WIN32(GetLastError())) + ")"};
  }
  posted_.insert(box.release());
  return ok_status();
}

std::unique_ptr<DeferredWork::Box> DeferredWork::take(Box* box) {
  std::lock_guard guard(lock_);
  if (posted_.erase(box) == 0) return nullptr;
  return std::unique_ptr<Box>(box);
}

void DeferredWork::close() {
  std::vector<std::unique_ptr<Box>> unrun;
  {
    std::lock_guard guard(lock_);
    closed_ = true;
    for (Box* box : posted_) unrun.emplace_back(box);
    posted_.clear();
  }
  // Freed without the lock: a box's work may own anything.
}

Result<std::shared_ptr<DeferredWork>> install_deferred_work(HWND host) {
  deferred_work_message();  // registered here, on the UI thread, where a failure is fatal
  if (auto* installed = static_cast<Queue*>(GetPropW(host, kQueueProperty))) return *installed;
  auto* queue = new Queue(std::make_shared<DeferredWork>(host));
  if (!SetWindowSubclass(host, deferred_work_proc, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(queue))) {
    delete queue;
    return webview2_failure(HRESULT_FROM_WIN32(GetLastError()));
  }
  SetPropW(host, kQueueProperty, queue);
  return *queue;
}

}  // namespace orvix::host::webview2
