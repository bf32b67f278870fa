#include "base/url.h"

#include "base/text.h"

namespace orvix {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_c0_and_space(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  return s;
}

bool valid_host_char(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b == 0x7F) return false;
  switch (c) {
    case '#':
    case '%':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return false;
    default:
      return true;
  }
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

Result<Url> parse_url(std::string_view text) {
  std::string_view s = trim_c0_and_space(text);
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(s[0])) {
    return Error{"relative URL without a base"};
  }
  Url url;
  for (char c : s.substr(0, colon)) {
    if (!(is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) {
      return Error{"relative URL without a base"};
    }
  }
  url.scheme = ascii_lowercase(s.substr(0, colon));
  std::string_view rest = s.substr(colon + 1);

  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const size_t q = rest.find('?'); q != std::string_view::npos) {
    url.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  const bool special = is_special_scheme(url.scheme);
  auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
    url.has_authority = true;
    rest.remove_prefix(2);
    size_t end = 0;
    while (end < rest.size() && !is_slash(rest[end])) ++end;
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
      authority.remove_prefix(at + 1);  // credentials play no part here
    }
    std::string_view host = authority;
    if (const size_t pc = authority.rfind(':');
        pc != std::string_view::npos && authority.find(']', pc) == std::string_view::npos) {
      host = authority.substr(0, pc);
      const std::string_view port_text = authority.substr(pc + 1);
      if (!port_text.empty()) {
        const auto value = parse_u32_decimal(port_text);
        if (!value || *value > 65535) return Error{"invalid port number"};
        if (default_port(url.scheme) != static_cast<uint16_t>(*value)) {
          url.port = static_cast<uint16_t>(*value);
        }
      }
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
      url.host = ascii_lowercase(host);
    } else {
      for (char c : host) {
        if (!valid_host_char(c)) return Error{"invalid international domain name"};
      }
      url.host = special ? ascii_lowercase(host) : std::string(host);
    }
    if (special && url.scheme != "file" && url.host.empty()) return Error{"empty host"};
  } else if (special && url.scheme != "file") {
    return Error{"empty host"};
  }

  url.path = std::string(rest);
  if (special) {
    for (char& c : url.path) {
      if (c == '\\') c = '/';
    }
    if (url.path.empty()) url.path = "/";
  }
  return url;
}

std::string Url::origin() const {
  if (!has_authority || host.empty() || scheme == "file") return "null";
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

std::string Url::serialize() const {
  std::string out = scheme + ":";
  if (has_authority) {
    out += "//" + host;
    if (port) out += ":" + std::to_string(*port);
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace orvix
