// The web view's share of a window record, and where it starts.
#pragma once

#include <string>

#include "host/engine/web_view_options.h"
#include "manifest/window_config.h"

namespace orvix::host {

// External start URLs load unchanged; an application path becomes a URL in
// the asset scheme, which the web view rewrites to reach its filter.
std::string start_url_of(const manifest::WindowConfig& config);

WebViewOptions web_view_options_from(const manifest::WindowConfig& config);

// The application origin as its handler receives request URLs:
// "velmora://localhost" in both platform forms. The WebView2 layer rewrites
// each URL (rewrite_request_url) before any scheme handler sees it, so
// "http://velmora.localhost/x" arrives as "velmora://localhost/x"; WebKitGTK
// hands the page's own "velmora://localhost/x" over as it is. The handler must
// find the path after this form, not after the page's.
std::string handed_over_application_origin(bool use_https_scheme);

}  // namespace orvix::host
