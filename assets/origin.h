// The application origin (where the embedded assets are served) and the
// per-web-view window origin, in the platform's form (platform/form.h).
#pragma once

#include <string>
#include <string_view>

#include "base/url.h"
#include "platform/form.h"

namespace orvix::assets {

// Custom scheme that serves the asset table. In the Windows form pages reach
// it at the host "<scheme>.localhost" over http(s); in the Linux form at
// "<scheme>://localhost".
inline constexpr std::string_view kAssetScheme = "velmora";
inline constexpr std::string_view kAssetHost = "velmora.localhost";

// Windows: "http://velmora.localhost", or https when the web view's
// useHttpsScheme is on. Linux: "velmora://localhost" either way.
Url application_origin(const platform::PlatformForm& form, bool use_https_scheme);

// The origin a web view's answers are allowed for, fixed from its start URL:
// "null" for data URLs; scheme://host[:port] for http(s) with a non-default
// port; for any other scheme scheme://host.localhost (Windows form, where
// such a start URL is rewritten to that host) or scheme://host[:port] (Linux
// form, where the page keeps its own origin, e.g. "velmora://localhost").
std::string window_origin(const platform::PlatformForm& form, const Url& start_url);

}  // namespace orvix::assets
