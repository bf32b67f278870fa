// The application context: everything the shell reads at run time, built once
// on the context thread and read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "assets/asset_table.h"
#include "bridge/permissions.h"
#include "manifest/manifest.h"

namespace orvix::manifest {

struct AppContext {
  AppManifest manifest;
  PackageInfo package_info;
  // 16x16 RGBA pixels in read-only data of the executable (not a copy).
  std::span<const uint8_t> default_window_icon;
  std::unique_ptr<const bridge::PermissionAuthority> permissions;
  const assets::AssetTable* assets = nullptr;
  // Scripts every page receives besides the bridge's: none, since the global
  // API object is off.
  std::vector<std::string> global_api_scripts;
};

// Fills the context in its fixed order: the manifest (identity, main window,
// settings), the package information, the permission authority, then the
// icon and the asset table the caller hands in. A malformed built-in text
// fails the construction.
Result<AppContext> build_app_context(const assets::AssetTable& assets,
                                     const BuiltinTexts& texts = BuiltinTexts{});

}  // namespace orvix::manifest
