#include "host/gtk/signal_guard.h"

#include <cstdio>

namespace orvix::host::gtk {

void end_with_fatal(std::exception_ptr error, SourceLocation where) {
  write_fatal_report(std::move(error), where);
  std::fflush(stderr);
  // The same code as a fatal error that ends start-up or the run loop.
  std::_Exit(101);
}

}  // namespace orvix::host::gtk
