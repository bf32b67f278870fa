#include "base/fatal.h"

#include <cstdio>

#include "base/thread_name.h"

namespace orvix {

std::string_view project_relative_path(std::string_view path) {
  constexpr std::string_view kRoot = ORVIX_SOURCE_ROOT;
  if (path.starts_with(kRoot)) path.remove_prefix(kRoot.size());
  // A compiler cache that rewrites the project's absolute paths hands the
  // compiler paths relative to the build folder, which lies inside the
  // project ("../../base/fatal.cpp").
  while (path.starts_with("../")) path.remove_prefix(3);
  return path;
}

std::string format_fatal_report(std::string_view thread_name, uint64_t thread_id,
                                const SourceLocation& where, std::string_view message) {
  std::string report = "fatal error in thread '";
  report += thread_name;
  report += "' (id " + std::to_string(thread_id) + ") at ";
  report += project_relative_path(where.file_name());
  report += ":" + std::to_string(where.line()) + ":\n";
  report += message;
  report += "\n";
  return report;
}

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

}  // namespace orvix
