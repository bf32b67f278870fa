// Writes the fatal-error report of the calling thread to standard error.
#pragma once

#include "host/window/fatal.h"

namespace orvix::app {

void write_fatal_report(const FatalError& error);

}  // namespace orvix::app
