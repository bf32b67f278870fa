// Engine failures as values: the system's description of an HRESULT.
#pragma once

#include <windows.h>

#include <string>

#include "base/result.h"

namespace orvix::host::webview2 {

// "<system message> (0x80070002)", or just the code when the system has no
// text for it.
std::string hresult_text(HRESULT hr);

// "WebView2 error: <description>".
Error webview2_failure(HRESULT hr);

}  // namespace orvix::host::webview2
