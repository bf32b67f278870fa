/*
 * Decides where the engine's profile folders go for each platform form, from the base folders the
 * shell read and an optional declared data directory. profile_folders dispatches on the form's
 * layout: the Windows form goes through profile_folder, using backslash joins and Windows
 * absolute-path rules, and the Linux form through xdg_profile_folders, using '/' joins and XDG
 * bases. Both take an absolute declaration as given, reject a relative one that climbs_out flags,
 * and otherwise place the declaration or the identifier below the base. Nothing here touches the
 * file system; errors are text.
 */
#include "host/engine/profile_folder.h"

#include <vector>

namespace orvix::host {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_slash(char c) { return c == '/'; }

// True when some ".." component would step above the start of `path`, its
// components separated where `separates` says.
bool climbs_out(std::string_view path, bool (*separates)(char) = is_separator) {
  int depth = 0;
  size_t start = 0;
  // Using <= makes the last component, after the final separator, get checked too; an empty path
  // yields one empty part, and start = end + 1 past the end stops the loop.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !separates(path[end])) ++end;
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

bool is_absolute_posix_path(const std::optional<std::string>& path) {
  // Only a leading '/' counts, so empty and relative values are treated as not set, as the XDG
  // rule requires.
  return path && path->starts_with('/');
}

std::string join_posix(std::string_view base, std::string_view component) {
  std::string out(base);
  // No separator is doubled: "/home/u/" joined with ".cache" gives "/home/u/.cache".
  if (!out.ends_with('/')) out += '/';
  out += component;
  return out;
}

Result<ProfileFolders> xdg_profile_folders(const ProfileBases& bases, std::string_view identifier,
                                           const std::optional<std::string>& data_directory) {
  const auto data_base = xdg_base_folder(bases.xdg_data_home, bases.home, ".local/share");
  const auto cache_base = xdg_base_folder(bases.xdg_cache_home, bases.home, ".cache");
  std::string_view below = identifier;
  if (data_directory) {
    // An absolute declaration serves as both the data and the cache folder, and needs no base.
    if (is_absolute_posix_path(data_directory)) return ProfileFolders{data_directory, data_directory};
    if (climbs_out(*data_directory, is_slash)) {
      return Error{"data directory \"" + *data_directory + "\" leaves its base folder"};
    }
    // A relative declaration requires a data base; a missing cache base only leaves cache unset.
    if (!data_base) return Error{"no XDG data folder for a relative data directory"};
    below = *data_directory;
  }
  ProfileFolders folders;
  // A missing base leaves that folder unset, so the engine picks it.
  if (data_base) folders.data = join_posix(*data_base, below);
  if (cache_base) folders.cache = join_posix(*cache_base, below);
  return folders;
}

}  // namespace

std::optional<std::string> xdg_base_folder(const std::optional<std::string>& variable,
                                           const std::optional<std::string>& home,
                                           std::string_view below_home) {
  // For example, a relative $XDG_DATA_HOME of "data" with $HOME "/home/u" gives
  // "/home/u/.local/share".
  if (is_absolute_posix_path(variable)) return variable;
  if (is_absolute_posix_path(home)) return join_posix(*home, below_home);
  return std::nullopt;
}

Result<ProfileFolders> profile_folders(const platform::PlatformForm& form, const ProfileBases& bases,
                                       std::string_view identifier,
                                       const std::optional<std::string>& data_directory) {
  switch (form.profile_layout) {
    case platform::ProfileLayout::kLocalAppData: {
      // The Windows form has a single user data folder with the caches inside it, so cache stays
      // unset.
      auto data = profile_folder(bases.local_app_data, identifier, data_directory);
      if (!data) return Error{data.error()};
      return ProfileFolders{std::move(*data), std::nullopt};
    }
    case platform::ProfileLayout::kXdgDataAndCache:
      return xdg_profile_folders(bases, identifier, data_directory);
  }
  // Reached only for a layout value outside the two listed.
  return Error{"unknown profile layout"};
}

bool is_absolute_windows_path(std::string_view path) {
  // "C:\x" and "C:/x" are rooted at a drive, and "\\server" or "//server" paths are absolute;
  // "C:x" and "\x" are not, so they are checked by climbs_out and joined below local_app_data.
  if (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) return true;
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

std::string join_path(std::string_view base, std::string_view component) {
  std::string out(base);
  // An empty base gets no separator, so the result is the component on its own.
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
    // Here both '\' and '/' separate components.
    if (climbs_out(*data_directory)) {
      return Error{"data directory \"" + *data_directory + "\" leaves its base folder"};
    }
    if (!local_app_data)
      return Error{"no local application data folder for a relative data directory"};
    return std::optional<std::string>(join_path(*local_app_data, *data_directory));
  }
  // No folder and no declaration is a success with no folder set, not an error.
  if (!local_app_data) return std::optional<std::string>();
  return std::optional<std::string>(join_path(*local_app_data, identifier));
}

}  // namespace orvix::host
