// Frames painted per second and input-to-paint latency of the runtime DLL,
// driven by the host's own web view layer in a 1280 x 860 window:
//   - a CSS animation runs for a while; every WM_PAINT of the engine window is
//     a frame painted;
//   - a click (posted mouse down and up) turns the page another colour; the
//     latency runs to the first paint that shows it, measured twice: while
//     the animation runs (the click's frame queues behind animation frames
//     already in flight) and with the animation paused (as chromium_alone.mjs
//     measures Chromium alone).
// usage: chromium-frame-bench.exe [seconds of animation] [clicks]
// (VELMORA_BENCH_RUNTIME_DLL=<another build's EmbeddedBrowserWebView.dll>)
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "base/text.h"
#include "host/webview2/tests/test_support.h"
#include "host/webview2/web_view.h"

#include "animation_page.h"

namespace {

using namespace std::chrono;
using namespace orvix::host::webview2;
using testing::pump_until;

using EntryPoint = HRESULT(STDAPICALLTYPE*)(
    bool, int, PCWSTR, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The DLL built beside this program, or another build of it named by
// VELMORA_BENCH_RUNTIME_DLL (a Windows path), to measure before and after a
// change in the same run.
std::wstring runtime_dll() {
  wchar_t other[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"VELMORA_BENCH_RUNTIME_DLL", other, MAX_PATH);
  std::wstring path = n > 0 && n < MAX_PATH ? std::wstring(other, n)
                                            : L"Z:" + orvix::widen(ORVIX_CHROMIUM_RUNTIME_DLL);
  // The altered search path wants backslashes.
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

EntryPoint entry_point() {
  const std::wstring path = runtime_dll();
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module ? reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(
                      GetProcAddress(module, "CreateWebViewEnvironmentWithOptionsInternal")))
                : nullptr;
}

HRESULT STDAPICALLTYPE create(PCWSTR, PCWSTR folder, ICoreWebView2EnvironmentOptions* options,
                              ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  static const EntryPoint entry = entry_point();
  return entry ? entry(true, 1, folder, options, done) : HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
}

HRESULT STDAPICALLTYPE version(PCWSTR, LPWSTR* out) {
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(16 * sizeof(wchar_t)));
  wcscpy(*out, L"143.0.3650.58");
  return S_OK;
}

struct Paints {
  std::vector<steady_clock::time_point> times;
  std::optional<COLORREF> watched_color;
  POINT watched_at{};
  std::optional<steady_clock::time_point> seen_at;
  bool page_dark = false;  // the page's colour, toggled by every click
};
Paints paints;

LRESULT CALLBACK count_paints(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                              DWORD_PTR) {
  const LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
  if (message == WM_PAINT) {
    const auto now = steady_clock::now();
    paints.times.push_back(now);
    if (paints.watched_color && !paints.seen_at) {
      HDC dc = GetDC(hwnd);
      const COLORREF c = GetPixel(dc, paints.watched_at.x, paints.watched_at.y);
      ReleaseDC(hwnd, dc);
      auto close = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
      if (close(GetRValue(c), GetRValue(*paints.watched_color)) &&
          close(GetGValue(c), GetGValue(*paints.watched_color)) &&
          close(GetBValue(c), GetBValue(*paints.watched_color))) {
        paints.seen_at = now;
      }
    }
  }
  return result;
}

// Clicks away from the box; each turns the page's background another colour,
// and the latency runs to the first paint showing that colour.
void measure_clicks(HWND engine, int clicks, const char* label) {
  std::vector<double> latencies;
  for (int i = 0; i < clicks; ++i) {
    paints.page_dark = !paints.page_dark;
    paints.watched_color = paints.page_dark ? RGB(20, 160, 60) : RGB(250, 250, 250);
    paints.watched_at = POINT{1200, 800};  // away from the moving box
    paints.seen_at.reset();
    const auto clicked = steady_clock::now();
    PostMessageW(engine, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1100, 700));
    PostMessageW(engine, WM_LBUTTONUP, 0, MAKELPARAM(1100, 700));
    if (!pump_until([] { return paints.seen_at.has_value(); }, milliseconds(10000))) {
      std::printf("click %d (%s): no frame showed it within 10 s\n", i, label);
      continue;
    }
    latencies.push_back(duration<double, std::milli>(*paints.seen_at - clicked).count());
    pump_until([] { return false; }, milliseconds(300));
  }
  paints.watched_color.reset();
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    std::printf("click to paint (%s): median %.0f ms, min %.0f ms, max %.0f ms over %zu clicks\n",
                label, latencies[latencies.size() / 2], latencies.front(), latencies.back(),
                latencies.size());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int clicks = argc > 2 ? std::atoi(argv[2]) : 20;
  HWND main = testing::create_main_window(1280, 860);
  static const Loader loader{create, version};
  WebViewSetup setup;
  setup.main_window = main;
  setup.options.start_url = "velmora://localhost/";
  setup.identifier = "com.orvix.chromium-runtime-bench";
  setup.runtime_available = true;
  setup.loader = &loader;
  WebViewHooks hooks;
  hooks.ipc_script = "0;";
  hooks.schemes.push_back(
      {"velmora", [](std::string_view, orvix::HttpRequest, orvix::host::SchemeResponder respond) {
         orvix::HttpResponse page;
         page.headers.append("Content-Type", "text/html");
         page.body = kPage;
         respond(std::move(page));
       }});
  auto view = WebView::create(std::move(setup), std::move(hooks));
  if (!view) {
    std::fprintf(stderr, "bench: %s\n", view.error().c_str());
    return 1;
  }
  HWND engine = GetWindow((*view)->host_window(), GW_CHILD);
  SetWindowSubclass(engine, count_paints, 1, 0);
  // Let the page load and the animation settle in.
  pump_until([] { return false; }, milliseconds(5000));

  paints.times.clear();
  const auto start = steady_clock::now();
  pump_until([] { return false; }, milliseconds(seconds * 1000));
  const double elapsed = duration<double>(steady_clock::now() - start).count();
  std::printf("frames painted: %zu in %.1f s = %.1f frames/s\n", paints.times.size(), elapsed,
              paints.times.size() / elapsed);
  std::fflush(stdout);

  measure_clicks(engine, clicks, "animating");
  // Paused, a frame follows only from what the click changed.
  if (auto paused = (*view)->evaluate_script(
          "document.getElementById('box').style.animationPlayState = 'paused'");
      !paused) {
    std::fprintf(stderr, "bench: %s\n", paused.error().c_str());
    return 1;
  }
  pump_until([] { return false; }, milliseconds(500));
  measure_clicks(engine, clicks, "paused");
  view->reset();
  DestroyWindow(main);
  return 0;
}
