#include "host/engine/custom_scheme.h"

#include "base/text.h"

namespace orvix::host {
namespace {

std::string prefix_of(std::string_view protocol, std::string_view name) {
  std::string prefix(protocol);
  prefix += "://";
  prefix += name;
  prefix += '.';
  return prefix;
}

}  // namespace

std::string_view scheme_protocol(bool use_https_scheme) {
  return use_https_scheme ? "https" : "http";
}

std::string scheme_filter(std::string_view protocol, std::string_view name) {
  return prefix_of(protocol, name) + "*";
}

std::optional<size_t> match_scheme(std::string_view uri, std::string_view protocol,
                                   const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (uri.starts_with(prefix_of(protocol, names[i]))) return i;
  }
  return std::nullopt;
}

std::string rewrite_request_url(std::string_view uri, std::string_view protocol,
                                std::string_view name) {
  const std::string from = prefix_of(protocol, name);
  const std::string to = std::string(name) + "://";
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = uri.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(uri.substr(pos, hit - pos));
    out += to;
  }
  out.append(uri.substr(pos));
  return out;
}

std::optional<size_t> route_scheme_request(const platform::PlatformForm& form, std::string_view uri,
                                           bool use_https_scheme,
                                           const std::vector<std::string>& names) {
  if (form.scheme_url_form == platform::SchemeUrlForm::kLocalhostSubdomain) {
    return match_scheme(uri, scheme_protocol(use_https_scheme), names);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (uri.size() > name.size() && uri[name.size()] == ':' &&
        starts_with_icase(uri, name)) {
      return i;
    }
  }
  return std::nullopt;
}

std::string handed_over_url(const platform::PlatformForm& form, std::string_view uri,
                            bool use_https_scheme, std::string_view name) {
  if (form.scheme_url_form == platform::SchemeUrlForm::kLocalhostSubdomain) {
    return rewrite_request_url(uri, scheme_protocol(use_https_scheme), name);
  }
  return std::string(uri);
}

std::string rewrite_start_url(std::string_view url, std::string_view protocol,
                              const std::vector<std::string>& names) {
  for (const auto& name : names) {
    const std::string scheme = name + "://";
    if (url.starts_with(scheme))
      return prefix_of(protocol, name) + std::string(url.substr(scheme.size()));
  }
  return std::string(url);
}

}  // namespace orvix::host
