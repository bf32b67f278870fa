// The one environment variable start-up may set: with a fixed WebView2
// runtime shipped beside the executable, the loader is pointed at it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "manifest/manifest.h"

namespace orvix::app {

inline constexpr std::string_view kBrowserFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The folder to put into the variable, or nothing when the installer provides
// the runtime (the variable is then left as the user's environment has it).
std::optional<std::string> fixed_runtime_folder(const manifest::WebviewRuntimeMode& mode,
                                                std::string_view executable_folder);

}  // namespace orvix::app
