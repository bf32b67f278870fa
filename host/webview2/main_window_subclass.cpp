#include "host/webview2/main_window_subclass.h"

#include <commctrl.h>

#include "host/shell/callback_guard.h"
#include "host/win32/shell_messages.h"

namespace orvix::host::webview2 {
namespace {

constexpr UINT_PTR kSubclassId = 0x564D5753;  // "VMWS"

struct SubclassData {
  ComPtr<ICoreWebView2Controller> controller;
};

LRESULT CALLBACK main_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR ref) {
  auto* data = reinterpret_cast<SubclassData*>(ref);
  ICoreWebView2Controller* controller = data ? data->controller.get() : nullptr;
  // Failures of the engine calls are ignored: the window must keep working.
  host::guard<int>(0, [&] {
    if (!controller) return 0;
    switch (msg) {
      case WM_SIZE:
        if (wparam != SIZE_MINIMIZED) fit_to_client_area(hwnd, controller);
        break;
      case WM_MOVE:
      case WM_MOVING:
        controller->NotifyParentWindowPositionChanged();
        break;
      case WM_SETFOCUS:
      case WM_ENTERSIZEMOVE:
        controller->MoveFocus(kMoveFocusProgrammatic);
        break;
      default:
        break;
    }
    return 0;
  });
  if (data && (msg == WM_DESTROY || msg == release_controller_message())) {
    delete data;
    SetWindowSubclass(hwnd, main_window_proc, kSubclassId, 0);
  }
  return DefSubclassProc(hwnd, msg, wparam, lparam);
}

}  // namespace

UINT release_controller_message() {
  static const UINT message = win32::register_window_message("Velmora.WebView.ReleaseController");
  return message;
}

void fit_to_client_area(HWND main, ICoreWebView2Controller* controller) {
  RECT client{};
  GetClientRect(main, &client);
  const RECT bounds{0, 0, client.right - client.left, client.bottom - client.top};
  controller->put_Bounds(bounds);
  HWND host = nullptr;
  if (SUCCEEDED(controller->get_ParentWindow(&host)) && host) {
    SetWindowPos(host, nullptr, 0, 0, bounds.right, bounds.bottom,
                 SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

void subclass_main_window(HWND main, ComPtr<ICoreWebView2Controller> controller) {
  release_controller_message();  // registered here, where a failure ends the creation
  auto* data = new SubclassData{std::move(controller)};
  SetWindowSubclass(main, main_window_proc, kSubclassId, reinterpret_cast<DWORD_PTR>(data));
}

void unsubclass_main_window(HWND main) {
  if (!IsWindow(main)) return;
  SendMessageW(main, release_controller_message(), 0, 0);
  RemoveWindowSubclass(main, main_window_proc, kSubclassId);
}

}  // namespace orvix::host::webview2
