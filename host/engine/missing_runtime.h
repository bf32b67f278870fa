// What a user without the web engine runtime sees and what start-up reports.
#pragma once

#include <string>
#include <string_view>

namespace orvix::host {

inline constexpr std::string_view kRuntimeDownloadUrl =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";
inline constexpr std::string_view kMissingRuntimeError =
    "Could not find the webview runtime, make sure it is installed";
inline constexpr std::string_view kMissingRuntimeTitle = "Error";

// The task dialog's content, with the download page as an <A> hyperlink whose
// target and text are both the address.
std::string missing_runtime_content();

// Prefixes of the creation errors: the engine call's own failure, then the
// runtime layer's wrapping of it.
inline constexpr std::string_view kWebView2ErrorPrefix = "WebView2 error: ";
inline constexpr std::string_view kCreateWebViewPrefix = "failed to create webview: ";

std::string webview2_error(std::string_view description);
std::string create_webview_error(std::string_view webview2_error_text);

}  // namespace orvix::host
