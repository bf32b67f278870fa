#include "manifest/app_context.h"

#include "base/startup_trace.h"
#include "manifest/default_icon.h"

namespace orvix::manifest {

Result<AppContext> build_app_context(const assets::AssetTable& assets, const BuiltinTexts& texts) {
  startup_mark("context: start");
  auto manifest = build_manifest(texts);
  if (!manifest) return Error{manifest.error()};
  auto package_info = build_package_info(*manifest, texts);
  if (!package_info) return Error{package_info.error()};

  AppContext context;
  context.manifest = std::move(*manifest);
  context.package_info = std::move(*package_info);
  context.permissions = bridge::make_permission_authority();
  context.default_window_icon = default_window_icon();
  context.assets = &assets;
  startup_mark("context: built");
  return context;
}

}  // namespace orvix::manifest
