// Test-only build of the client whose window listener fails after start-up,
// when the window is asked to close. The error is kept at the window
// procedure's boundary and must be raised again by the run loop: its report
// from the main thread on standard error, and exit code 101 rather than the
// 0 of a normal close. Never shipped.
#include <variant>

#include "app/application.h"
#include "app/entry.h"
#include "base/fatal.h"

namespace orvix::app {

void program() {
  host::WebEngine engine;
  engine.create_webview =
      [](const host::WebviewRequest& request) -> Result<std::unique_ptr<host::Webview>> {
    request.window.add_event_listener([](host::WindowEvent& event) {
      if (std::holds_alternative<host::event::CloseRequested>(event)) {
        throw FatalError("window listener failed on purpose (test build)");
      }
    });
    return std::make_unique<host::Webview>();
  };
  run(build_generated_context, engine);
}

}  // namespace orvix::app
