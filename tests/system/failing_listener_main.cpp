// Test-only build of the client whose window listener fails after start-up,
// when the window is asked to close. The error is kept at the window
// procedure's boundary and must be raised again by the run loop: its report
// from the main thread on standard error, and exit code 101 rather than the
// 0 of a normal close. Never shipped.
#include <windows.h>

#include <variant>

#include "app/application.h"
#include "base/fatal.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  orvix::host::win32::WebEngine engine;
  engine.create_webview = [](const orvix::host::win32::WebviewRequest& request)
      -> orvix::Result<std::unique_ptr<orvix::host::win32::Webview>> {
    request.window.add_event_listener([](orvix::host::WindowEvent& event) {
      if (std::holds_alternative<orvix::host::event::CloseRequested>(event)) {
        throw orvix::FatalError("window listener failed on purpose (test build)");
      }
    });
    return std::make_unique<orvix::host::win32::Webview>();
  };
  orvix::app::run(orvix::app::build_generated_context, engine);
}
