// Test-only build of the client whose context constructor fails, to see the
// start-up failure on standard error and the exit code. Never shipped.
#include "app/application.h"
#include "app/entry.h"

namespace orvix::app {

void program() {
  run(
      []() -> Result<manifest::AppContext> {
        return Error{"context constructor failed on purpose (test build)"};
      },
      {});
}

}  // namespace orvix::app
