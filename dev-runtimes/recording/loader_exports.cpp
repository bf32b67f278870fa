// The stand-in loader library's two entry points. Environment variables steer
// it, since the executable under test takes no options:
//   VELMORA_FAKE_WEBVIEW2_JOURNAL  file that receives every recorded call
//   VELMORA_FAKE_WEBVIEW2_MISSING  "1": report that no runtime is installed
#include <cstdlib>

#include "dev-runtimes/recording/fake_runtime.h"

namespace fake = orvix::host::webview2::fake;

namespace {

void configure_once() {
  static const bool configured = [] {
    if (const char* path = std::getenv("VELMORA_FAKE_WEBVIEW2_JOURNAL")) {
      fake::journal().mirror_to(path);
    }
    const char* missing = std::getenv("VELMORA_FAKE_WEBVIEW2_MISSING");
    fake::config().runtime_installed = !(missing && missing[0] == '1');
    return true;
  }();
  (void)configured;
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version) {
  configure_once();
  return fake::get_available_browser_version(browser_folder, version);
}

extern "C" HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder,
    orvix::host::webview2::ICoreWebView2EnvironmentOptions* options,
    orvix::host::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  configure_once();
  return fake::create_environment_with_options(browser_folder, user_data_folder, options, handler);
}
