// The runtime's own document script: window.chrome.webview (postMessage,
// message listeners) and window.close, over a DevTools binding that the
// script takes out of the page's reach before any page script runs.
#pragma once

#include <string>
#include <string_view>

namespace orvix::chromium {

// Binding payloads: 'm' + the message's JSON, 'c' for a close request, 't' +
// the document's new title.
inline constexpr char kMessagePayload = 'm';
inline constexpr char kClosePayload = 'c';
inline constexpr char kTitlePayload = 't';

// The script for a page whose binding is `binding`; host messages are handed
// to the function stored under `dispatcher` on window.chrome.webview.
std::string runtime_page_script(std::string_view binding, std::string_view dispatcher);

// An expression that delivers `json` (already valid JSON) to the listeners.
std::string dispatch_expression(std::string_view dispatcher, std::string_view json);

}  // namespace orvix::chromium
