// Where the web engine keeps cookies, caches and site storage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/form.h"

namespace orvix::host {

// What a shell reads from its system to place the profile, each unset when it
// could not be read; a form consults only its own.
struct ProfileBases {
  // Windows form: the Known Folder FOLDERID_LocalAppData.
  std::optional<std::string> local_app_data;
  // Linux form: $XDG_DATA_HOME, $XDG_CACHE_HOME and $HOME as the environment
  // has them (unset variables unset; empty or relative values are passed as
  // they are and ignored here).
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> xdg_cache_home;
  std::optional<std::string> home;
};

// Where the engine keeps a profile. `data` holds cookies and site storage
// (Windows form: the whole user data folder, caches included); `cache` holds
// the caches (Linux form only; unset in the Windows form). An unset folder is
// left to the engine.
struct ProfileFolders {
  std::optional<std::string> data;
  std::optional<std::string> cache;
  bool operator==(const ProfileFolders&) const = default;
};

// The profile in the platform's form:
// - Windows: `data` is profile_folder(local_app_data, identifier,
//   data_directory) below.
// - Linux: without a declaration, `data` is <XDG data home>/<identifier> and
//   `cache` <XDG cache home>/<identifier>, each base being the variable when
//   it holds an absolute path (the XDG Base Directory rule: an empty or
//   relative value is ignored), else $HOME/.local/share and $HOME/.cache
//   (an absolute $HOME), else unset. An absolute declaration ("/...") holds
//   the whole profile: both folders are it. A relative declaration lives
//   below each base instead of the identifier, and may not climb out of it;
//   without a data base it is an error.
Result<ProfileFolders> profile_folders(const platform::PlatformForm& form, const ProfileBases& bases,
                                       std::string_view identifier,
                                       const std::optional<std::string>& data_directory);

// An XDG base folder: `variable` when it is an absolute path, else
// <home>/<below_home> when `home` is absolute, else unset.
std::optional<std::string> xdg_base_folder(const std::optional<std::string>& variable,
                                           const std::optional<std::string>& home,
                                           std::string_view below_home);

// The Windows form: `local_app_data` is the resolved per-user local application data folder
// (absent when it could not be resolved). Without a declared data directory
// the profile is <local_app_data>\<identifier>; with none resolvable, no
// profile folder is set and the engine picks its own. A relative declaration
// lives below the local application data folder and may not climb out of it.
Result<std::optional<std::string>> profile_folder(const std::optional<std::string>& local_app_data,
                                                  std::string_view identifier,
                                                  const std::optional<std::string>& data_directory);

// Joins one path component with a backslash, avoiding a doubled separator.
std::string join_path(std::string_view base, std::string_view component);

bool is_absolute_windows_path(std::string_view path);

}  // namespace orvix::host
