// The application builder's invoke key. Start-up cannot go on without one, so
// a failing random source is a fatal error of start-up: its report, then exit
// code 101.
#pragma once

#include <string>

#include "base/random.h"

namespace orvix::app {

// Throws FatalError when `random` fails.
std::string startup_invoke_key(const RandomSource& random);

}  // namespace orvix::app
