#include "installer/helper/download_policy.h"

#include <string>

#include "base/text.h"

namespace orvix::installer {
namespace {

bool is_dotted_decimal_loopback(std::string_view host) {
  int parts = 0;
  while (!host.empty()) {
    const size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    const auto value = parse_u32_decimal(part);
    if (part.size() > 3 || !value || *value > 255) return false;
    if (parts == 0 && *value != 127) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
    if (host.empty()) return false;  // trailing dot
  }
  return parts == 4;
}

Status check_scheme(const Url& url, bool allow_loopback_http) {
  if (url.scheme == "https") return ok_status();
  if (url.scheme == "http" && allow_loopback_http && is_loopback_host(url.host)) return ok_status();
  return Error{"refused " + url.serialize() + ": only https is allowed" +
               (allow_loopback_http ? std::string(" (plain http only on this machine's loopback)")
                                    : std::string())};
}

bool has_credentials(std::string_view text) {
  // The parser keeps user information in the host part; an "@" before the
  // path means the URL carries credentials, which a download address never
  // needs and which could hide the real host from a reader.
  const size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return false;
  const std::string_view rest = text.substr(scheme_end + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  return authority.find('@') != std::string_view::npos;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  return host == "localhost" || host == "[::1]" || is_dotted_decimal_loopback(host);
}

Result<Url> check_download_address(std::string_view text) {
  if (has_credentials(text)) return Error{"refused a download address with credentials"};
  auto url = parse_url(text);
  if (!url) return Error{"invalid download address: " + url.error()};
  if (auto status = check_scheme(*url, /*allow_loopback_http=*/true); !status) {
    return Error{status.error()};
  }
  return url;
}

Result<Url> check_redirect(const Url& configured, const Url& from, std::string_view to) {
  std::string target(to);
  if (target.empty()) return Error{"redirect without a Location"};
  if (target.find("://") == std::string::npos) {
    // A relative Location resolves against the current address: an absolute
    // path keeps the origin, anything else replaces the last path segment.
    if (target.rfind("//", 0) == 0) {
      target = from.scheme + ":" + target;
    } else if (target.front() == '/') {
      target = from.origin() + target;
    } else {
      const std::string base = from.path.substr(0, from.path.rfind('/') + 1);
      target = from.origin() + base + target;
    }
  }
  if (has_credentials(target)) return Error{"refused a redirect with credentials"};
  auto url = parse_url(target);
  if (!url) return Error{"invalid redirect target: " + url.error()};
  const bool loopback_chain = configured.scheme == "http" && is_loopback_host(configured.host);
  if (auto status = check_scheme(*url, loopback_chain); !status) return Error{status.error()};
  return url;
}

}  // namespace orvix::installer
