// Work produced on other threads for a web view is carried to the UI thread
// by a registered window message posted to the web view's host window.
#pragma once

#include <windows.h>

#include <functional>

#include "base/result.h"

namespace orvix::host::webview2 {

UINT deferred_work_message();

// Subclasses `host` so it runs posted work; installing twice is harmless.
void install_deferred_work(HWND host);

// Boxes `work` and posts it; when the post fails the work is dropped and the
// failure returned.
Status post_deferred_work(HWND host, std::function<void()> work);

}  // namespace orvix::host::webview2
