// Where the web engine keeps cookies, caches and site storage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix::host {

// `local_app_data` is the resolved per-user local application data folder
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
