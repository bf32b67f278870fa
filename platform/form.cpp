/*
 * Builds a custom scheme's URL pieces and its origin from the scheme URL form that the platform
 * form names.
 */
#include "platform/form.h"

namespace orvix::platform {

SchemeUrlParts scheme_url_parts(const PlatformForm& form, bool use_https_scheme) {
  switch (form.scheme_url_form) {
    case SchemeUrlForm::kLocalhostSubdomain:
      return {use_https_scheme ? "https://" : "http://", ".localhost/"};
    case SchemeUrlForm::kOwnScheme:
      return {"", "://localhost/"};
  }
  return {};
}

std::string scheme_origin(const PlatformForm& form, std::string_view name, bool use_https_scheme) {
  const SchemeUrlParts parts = scheme_url_parts(form, use_https_scheme);
  std::string origin = parts.start;
  origin.append(name).append(parts.end);
  origin.pop_back();  // the path's "/"
  return origin;
}

}  // namespace orvix::platform
