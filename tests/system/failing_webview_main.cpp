// Test-only build of the client whose web view cannot be created, to see the
// window come up and start-up end with "Failed to setup app". Never shipped.
#include <chrono>
#include <thread>

#include "app/application.h"
#include "app/entry.h"

namespace orvix::app {

void program() {
  host::WebEngine engine;
  engine.create_webview =
      [](const host::WebviewRequest&) -> Result<std::unique_ptr<host::Webview>> {
    // Long enough for the test to see the window that was already shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return Error{"web view refused on purpose (test build)"};
  };
  run(build_generated_context, engine);
}

}  // namespace orvix::app
