// Keeps the web view in step with its main window: size, position and focus.
#pragma once

#include <windows.h>

#include "host/webview2/abi.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

// The private message that tells the subclass to drop its controller.
UINT release_controller_message();

void subclass_main_window(HWND main, ComPtr<ICoreWebView2Controller> controller);

// Sends the release message, then removes the subclass.
void unsubclass_main_window(HWND main);

// Bounds at (0, 0) with the main window's client size; resizes the host too.
void fit_to_client_area(HWND main, ICoreWebView2Controller* controller);

}  // namespace orvix::host::webview2
