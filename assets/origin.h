// The application origin (where the embedded assets are served) and the
// per-web-view window origin.
#pragma once

#include <string>
#include <string_view>

#include "base/url.h"

namespace orvix::assets {

// Custom scheme that serves the asset table; its host is "<scheme>.localhost".
inline constexpr std::string_view kAssetScheme = "velmora";
inline constexpr std::string_view kAssetHost = "velmora.localhost";

// "http://velmora.localhost", or https when the web view's useHttpsScheme is on.
Url application_origin(bool use_https_scheme);

// The origin a web view's answers are allowed for, fixed from its start URL:
// "null" for data URLs; scheme://host[:port] for http(s) with a non-default
// port; scheme://host.localhost for any other scheme.
std::string window_origin(const Url& start_url);

}  // namespace orvix::assets
