// Writes the fatal-error report of the calling thread to standard error.
#pragma once

#include <exception>

#include "host/window/fatal.h"

namespace orvix::app {

void write_fatal_report(const FatalError& error);

// The same for any error a thread ends its work with: a FatalError reports
// where it was raised, anything else `where` (the place that handles it).
void write_fatal_report(std::exception_ptr error, SourceLocation where = SourceLocation::current());

}  // namespace orvix::app
