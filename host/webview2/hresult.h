// Engine failures as values.
#pragma once

#include <windows.h>

#include "base/result.h"
#include "base/system_error.h"

namespace orvix::host::webview2 {

// "WebView2 error: <the HRESULT's text>" (see hresult_text).
Error webview2_failure(HRESULT hr);

}  // namespace orvix::host::webview2
