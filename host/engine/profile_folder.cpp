#include "host/engine/profile_folder.h"

#include <vector>

namespace orvix::host {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// True when some ".." component would step above the start of `path`.
bool climbs_out(std::string_view path) {
  int depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool is_absolute_windows_path(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) return true;
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

std::string join_path(std::string_view base, std::string_view component) {
  std::string out(base);
  if (!out.empty() && !is_separator(out.back())) out += '\\';
  out += component;
  return out;
}

Result<std::optional<std::string>> profile_folder(
    const std::optional<std::string>& local_app_data, std::string_view identifier,
    const std::optional<std::string>& data_directory) {
  if (data_directory) {
    if (is_absolute_windows_path(*data_directory)) {
      return std::optional<std::string>(*data_directory);
    }
    if (climbs_out(*data_directory)) {
      return Error{"data directory \"" + *data_directory + "\" leaves its base folder"};
    }
    if (!local_app_data)
      return Error{"no local application data folder for a relative data directory"};
    return std::optional<std::string>(join_path(*local_app_data, *data_directory));
  }
  if (!local_app_data) return std::optional<std::string>();
  return std::optional<std::string>(join_path(*local_app_data, identifier));
}

}  // namespace orvix::host
