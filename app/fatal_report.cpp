#include "app/fatal_report.h"

#include <cstdio>

#include "base/thread_name.h"

namespace orvix::app {

void write_fatal_report(const FatalError& error) {
  const std::string report = format_fatal_report(current_thread_name(), current_thread_id(),
                                                 error.where(), error.message());
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
}

void write_fatal_report(std::exception_ptr error, SourceLocation where) {
  try {
    std::rethrow_exception(error);
  } catch (const FatalError& fatal) {
    write_fatal_report(fatal);
  } catch (const std::exception& other) {
    write_fatal_report(FatalError(other.what(), where));
  } catch (...) {
    write_fatal_report(FatalError("unknown error", where));
  }
}

}  // namespace orvix::app
