#include "assets/origin.h"

namespace orvix::assets {

Url application_origin(bool use_https_scheme) {
  Url url;
  url.scheme = use_https_scheme ? "https" : "http";
  url.has_authority = true;
  url.host = std::string(kAssetHost);
  url.path = "/";
  return url;
}

std::string window_origin(const Url& start_url) {
  if (start_url.scheme == "data") return "null";
  if (start_url.scheme == "http" || start_url.scheme == "https") return start_url.origin();
  return start_url.scheme + "://" + start_url.host + ".localhost";
}

}  // namespace orvix::assets
