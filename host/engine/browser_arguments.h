// The command-line text handed to the web engine's browser process.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "host/engine/web_view_options.h"

namespace orvix::host {

inline constexpr std::string_view kDefaultBrowserArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
inline constexpr std::string_view kAutoplayArgument = " --autoplay-policy=no-user-gesture-required";
inline constexpr std::string_view kInvalidProxyUrl = "Invalid proxy url";

// Declared additional arguments replace everything; otherwise the defaults,
// autoplay and an http or socks5 proxy. Any other proxy scheme is an error.
Result<std::string> browser_arguments(const WebViewOptions& options);

}  // namespace orvix::host
