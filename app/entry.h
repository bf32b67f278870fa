// The program's body. Each program (the client, and the test-only builds that
// force a failure) defines it; the platform's entry point calls it, so the
// same program builds for every platform.
#pragma once

namespace orvix::app {

[[noreturn]] void program();

}  // namespace orvix::app
