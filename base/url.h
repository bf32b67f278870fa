// A small absolute-URL parser: enough of the WHATWG rules for the URLs the
// shell builds, compares and receives (origins, request URLs, data URLs).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix {

struct Url {
  std::string scheme;  // lower case, without ":"
  bool has_authority = false;
  std::string host;  // lower case for special schemes
  std::optional<uint16_t> port;  // only when given and not the scheme's default
  std::string path;  // "/" at least for special schemes
  std::optional<std::string> query;  // without "?"
  std::optional<std::string> fragment;  // without "#"

  // "scheme://host[:port]"; "null" for schemes without a host.
  std::string origin() const;
  std::string serialize() const;
};

// Default port of a special scheme (http 80, https 443, ws 80, wss 443, ftp 21).
std::optional<uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

Result<Url> parse_url(std::string_view text);

}  // namespace orvix
