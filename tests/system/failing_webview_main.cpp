// Test-only build of the client whose web view cannot be created, to see the
// window come up and start-up end with "Failed to setup app". Never shipped.
#include <windows.h>

#include "app/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  orvix::host::win32::WebEngine engine;
  engine.create_webview = [](const orvix::host::win32::WebviewRequest&)
      -> orvix::Result<std::unique_ptr<orvix::host::win32::Webview>> {
    // Long enough for the test to see the window that was already shown.
    Sleep(1500);
    return orvix::Error{"web view refused on purpose (test build)"};
  };
  orvix::app::run(orvix::app::build_generated_context, engine);
}
