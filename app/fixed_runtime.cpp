#include "app/fixed_runtime.h"

namespace orvix::app {

std::optional<std::string> fixed_runtime_folder(const manifest::WebviewRuntimeMode& mode,
                                                std::string_view executable_folder) {
  const auto* fixed = std::get_if<manifest::FixedRuntime>(&mode);
  if (!fixed) return std::nullopt;
  std::string folder(executable_folder);
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  folder += fixed->path;
  return folder;
}

}  // namespace orvix::app
