// Test-only build of the client whose context constructor fails, to see the
// start-up failure on standard error and the exit code. Never shipped.
#include <windows.h>

#include "app/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  orvix::app::run(
      []() -> orvix::Result<orvix::manifest::AppContext> {
        return orvix::Error{"context constructor failed on purpose (test build)"};
      },
      {});
}
