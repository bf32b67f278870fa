#include "assets/origin.h"

namespace orvix::assets {

Url application_origin(const platform::PlatformForm& form, bool use_https_scheme) {
  Url url;
  url.has_authority = true;
  url.path = "/";
  switch (form.scheme_url_form) {
    case platform::SchemeUrlForm::kLocalhostSubdomain:
      url.scheme = use_https_scheme ? "https" : "http";
      url.host = std::string(kAssetHost);
      break;
    case platform::SchemeUrlForm::kOwnScheme:
      url.scheme = std::string(kAssetScheme);
      url.host = "localhost";
      break;
  }
  return url;
}

std::string window_origin(const platform::PlatformForm& form, const Url& start_url) {
  if (start_url.scheme == "data") return "null";
  if (start_url.scheme == "http" || start_url.scheme == "https") return start_url.origin();
  if (form.scheme_url_form == platform::SchemeUrlForm::kOwnScheme) return start_url.origin();
  return start_url.scheme + "://" + start_url.host + ".localhost";
}

}  // namespace orvix::assets
