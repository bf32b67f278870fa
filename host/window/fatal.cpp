#include "host/window/fatal.h"

namespace orvix {

std::string_view project_relative_path(std::string_view path) {
  constexpr std::string_view kRoot = ORVIX_SOURCE_ROOT;
  if (path.starts_with(kRoot)) path.remove_prefix(kRoot.size());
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

}  // namespace orvix
