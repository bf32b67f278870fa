#include "dev-runtimes/common/ui_queue.h"

#include <map>
#include <memory>

#include "dev-runtimes/common/engine_object.h"
#include "dev-runtimes/common/guard.h"

namespace orvix::dev_runtimes {
namespace {

constexpr wchar_t kClassName[] = L"VelmoraDevRuntimeQueue";
constexpr UINT kRunTask = WM_APP + 0x31;

// Timed tasks by timer id, per queue window.
using Timers = std::map<UINT_PTR, UiQueue::Task>;

}  // namespace

LRESULT CALLBACK UiQueue::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTask) {
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(wparam));
    return guarded<LRESULT>(0, [&] {
      (*task)();
      return LRESULT{0};
    });
  }
  if (message == WM_TIMER) {
    auto* timers = reinterpret_cast<Timers*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    KillTimer(hwnd, wparam);
    if (!timers) return 0;
    auto found = timers->find(wparam);
    if (found == timers->end()) return 0;
    Task task = std::move(found->second);
    timers->erase(found);
    return guarded<LRESULT>(0, [&] {
      task();
      return LRESULT{0};
    });
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

UiQueue::UiQueue() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = runtime_module();
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // already registered by an earlier environment: fine
  window_ = CreateWindowExW(0, kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Timers()));
}

UiQueue::~UiQueue() {
  if (!window_) return;
  delete reinterpret_cast<Timers*>(GetWindowLongPtrW(window_, GWLP_USERDATA));
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  // Tasks still queued are dropped with the window; their boxes leak, which
  // only happens when the environment goes while a reader still delivers.
  DestroyWindow(window_);
}

bool UiQueue::post(Task task) const {
  auto box = std::make_unique<Task>(std::move(task));
  if (!PostMessageW(window_, kRunTask, reinterpret_cast<WPARAM>(box.get()), 0)) return false;
  box.release();
  return true;
}

UINT_PTR UiQueue::after(UINT milliseconds, Task task) {
  const UINT_PTR id = next_timer_++;
  (*reinterpret_cast<Timers*>(GetWindowLongPtrW(window_, GWLP_USERDATA)))[id] = std::move(task);
  SetTimer(window_, id, milliseconds, nullptr);
  return id;
}

void UiQueue::cancel(UINT_PTR id) {
  KillTimer(window_, id);
  reinterpret_cast<Timers*>(GetWindowLongPtrW(window_, GWLP_USERDATA))->erase(id);
}

}  // namespace orvix::dev_runtimes
