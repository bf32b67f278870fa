/*
 * Assembles the missing-runtime dialog content and the two layers of creation-error messages by
 * putting the header's constants in front of the given text.
 */
#include "host/engine/missing_runtime.h"

namespace orvix::host {

std::string missing_runtime_content() {
  std::string url(kRuntimeDownloadUrl);
  // The blank lines separate the dialog's paragraphs.
  return "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from <A "
         "href=\"" +
         url + "\">" + url +
         "</A>\n\nYou may have it installed on another user account, but it is not available for "
         "this one.\n";
}

std::string webview2_error(std::string_view description) {
  return std::string(kWebView2ErrorPrefix) + std::string(description);
}

// Expects the text webview2_error already made, so the result reads "failed to create webview:
// WebView2 error: <description>".
std::string create_webview_error(std::string_view webview2_error_text) {
  return std::string(kCreateWebViewPrefix) + std::string(webview2_error_text);
}

}  // namespace orvix::host
