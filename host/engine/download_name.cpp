#include "host/engine/download_name.h"

namespace orvix::host {

std::string download_file_name(std::string_view suggested) {
  const size_t slash = suggested.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return "download";
  return std::string(name);
}

std::string numbered_file_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  const size_t dot = name.find_last_of('.');
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  const std::string_view stem = has_extension ? name.substr(0, dot) : name;
  const std::string_view extension = has_extension ? name.substr(dot) : std::string_view();
  return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
}

}  // namespace orvix::host
