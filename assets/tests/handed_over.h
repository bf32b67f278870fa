// Requests as the web view layer hands them to the application origin's
// handler: the page's URL rewritten by the host's own function, and the
// handler bound to the origin in that same form, so these tests feed the
// handler exactly what the shipped client does.
#pragma once

#include <string>
#include <string_view>

#include "assets/origin.h"
#include "base/http.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/window_options.h"

namespace orvix::assets::testing {

// `page_url` as the page asked for it ("http://velmora.localhost/x").
inline HttpRequest handed_over_get(std::string_view page_url, bool use_https_scheme = false) {
  HttpRequest request;
  request.method = "GET";
  request.url =
      host::rewrite_request_url(page_url, host::scheme_protocol(use_https_scheme), kAssetScheme);
  return request;
}

inline std::string handed_over_origin(bool use_https_scheme = false) {
  return host::handed_over_application_origin(use_https_scheme);
}

}  // namespace orvix::assets::testing
