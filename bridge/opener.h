// The opener plug-in: hands URLs and files to the system's default handlers.
// Its page script (the link interceptor) lives with the other page scripts;
// here are its name, its commands and the permissions it declares.
#pragma once

#include <array>
#include <string_view>

#include "bridge/permissions.h"

namespace orvix::bridge {

inline constexpr std::string_view kOpenerPlugin = "opener";

inline constexpr std::string_view kOpenUrlCommand = "open_url";
inline constexpr std::string_view kOpenPathCommand = "open_path";
inline constexpr std::string_view kRevealItemInDirCommand = "reveal_item_in_dir";

inline constexpr std::array<std::string_view, 3> kOpenerCommands = {
    kOpenUrlCommand, kOpenPathCommand, kRevealItemInDirCommand};

// The opener's permission manifest: allow-/deny- per command, the
// "allow-default-urls" scope and the default set.
Manifest opener_manifest();

}  // namespace orvix::bridge
