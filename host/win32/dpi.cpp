/*
 * Sets the process's DPI awareness and answers DPI and frame-size questions for windows and
 * monitors. Each system function is looked up by name at run time, and each query tries the newest
 * interface first and falls back to older ones. When none of them is present, kBaseDpi is used.
 * make_process_dpi_aware does its work at most once per process; the queries keep no state.
 */
#include "host/win32/dpi.h"

#include <mutex>

#include "base/fatal.h"
#include "base/startup_trace.h"
#include "base/system_library.h"

namespace orvix::host::win32 {

namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using SetProcessDPIAwareFn = BOOL(WINAPI*)();
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using IsProcessDPIAwareFn = BOOL(WINAPI*)();

constexpr int kEffectiveDpi = 0;        // MDT_EFFECTIVE_DPI
constexpr int kPerMonitorDpiAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-3));

// Returns only the horizontal effective DPI. It is empty when shcore.dll lacks the function, when
// no monitor is given or when the call fails.
std::optional<uint32_t> monitor_dpi(HMONITOR monitor) {
  auto get_dpi_for_monitor =
      find_system_function<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  if (!get_dpi_for_monitor || !monitor) return std::nullopt;
  UINT x = 0, y = 0;
  if (FAILED(get_dpi_for_monitor(monitor, kEffectiveDpi, &x, &y))) return std::nullopt;
  return x;
}

}  // namespace

void make_process_dpi_aware() {
  static std::once_flag once;
  // Runs its body only once per process, while startup_mark below runs on every call.
  std::call_once(once, [] {
    // Some systems have the newest function but refuse both values (Wine);
    // the older calls still make the process aware there.
    if (auto set_context = find_system_function<SetProcessDpiAwarenessContextFn>(
            L"user32.dll", "SetProcessDpiAwarenessContext")) {
      // The per-monitor v2 context is tried first, then per-monitor v1, before the older APIs are
      // used.
      if (set_context(kPerMonitorAwareV2) || set_context(kPerMonitorAware)) return;
    }
    if (auto set_awareness = find_system_function<SetProcessDpiAwarenessFn>(
            L"shcore.dll", "SetProcessDpiAwareness")) {
      if (SUCCEEDED(set_awareness(kPerMonitorDpiAware))) return;
    }
    if (auto set_aware =
            find_system_function<SetProcessDPIAwareFn>(L"user32.dll", "SetProcessDPIAware")) {
      set_aware();
    }
  });
  startup_mark("DPI awareness");
}

uint32_t primary_monitor_dpi() {
  // Point 0,0 lies on the primary monitor, and MONITOR_DEFAULTTOPRIMARY also covers the case where
  // no monitor contains it.
  return monitor_dpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)).value_or(kBaseDpi);
}

uint32_t window_dpi(HWND window) {
  if (auto get_dpi_for_window =
          find_system_function<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow")) {
    const UINT dpi = get_dpi_for_window(window);
    // GetDpiForWindow reports 0 for a handle it cannot use; that is treated as the base DPI.
    return dpi == 0 ? kBaseDpi : dpi;
  }
  if (find_system_function<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor")) {
    return monitor_dpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)).value_or(kBaseDpi);
  }
  auto is_aware = find_system_function<IsProcessDPIAwareFn>(L"user32.dll", "IsProcessDPIAware");
  // Without per-window or per-monitor APIs, the device context's DPI counts only when the process
  // is DPI aware; otherwise the base DPI is returned.
  if (is_aware && is_aware()) {
    HDC dc = GetDC(window);
    if (!dc) throw FatalError("GetDC returned null for the window whose DPI is needed");
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi > 0 ? static_cast<uint32_t>(dpi) : kBaseDpi;
  }
  return kBaseDpi;
}

std::optional<FrameInsets> frame_insets(DWORD style, DWORD ex_style, bool has_menu,
                                        std::optional<uint32_t> dpi) {
  RECT rect{0, 0, 0, 0};
  auto adjust_for_dpi =
      find_system_function<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  BOOL ok = FALSE;
  // The DPI-specific adjustment is used only when a DPI is given and GetDpiForWindow also exists;
  // otherwise the plain adjustment is used.
  if (adjust_for_dpi && dpi &&
      find_system_function<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow")) {
    ok = adjust_for_dpi(&rect, style, has_menu, ex_style, *dpi);
  } else {
    ok = AdjustWindowRectEx(&rect, style, has_menu, ex_style);
  }
  if (!ok) return std::nullopt;
  // Adjusting an empty rectangle makes left and top negative. For example, {-8,-31,8,8} becomes
  // insets {8,31,8,8}.
  return FrameInsets{-rect.left, -rect.top, rect.right, rect.bottom};
}

PhysicalSize client_size(HWND window) {
  RECT rect{};
  // Failure here is treated as fatal and thrown as FatalError with the system error code.
  if (!GetClientRect(window, &rect)) {
    throw FatalError("GetClientRect failed unexpectedly (error " + std::to_string(GetLastError()) +
                     ")");
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace orvix::host::win32
