#include "bridge/media_type.h"

#include <cstring>

#include "base/text.h"

namespace orvix::bridge {
namespace {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool is_ows(char c) { return c == ' ' || c == '\t'; }

void skip_ows(std::string_view& s) {
  while (!s.empty() && is_ows(s.front())) s.remove_prefix(1);
}

std::string_view take_token(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && is_token_char(s[n])) ++n;
  const std::string_view token = s.substr(0, n);
  s.remove_prefix(n);
  return token;
}

// Reads a quoted string after its opening quote; false when it never closes.
bool take_quoted(std::string_view& s, std::string& out) {
  while (!s.empty()) {
    const char c = s.front();
    s.remove_prefix(1);
    if (c == '"') return true;
    if (c == '\\') {
      if (s.empty()) return false;
      out.push_back(s.front());
      s.remove_prefix(1);
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    out.push_back(c);
  }
  return false;
}

}  // namespace

Result<MediaType> parse_media_type(std::string_view s) {
  // Made only on failure: the text does not fit a short string.
  const auto invalid = [] { return Error{"invalid media type"}; };
  s = trim_blanks(s);

  MediaType media;
  const std::string_view type = take_token(s);
  if (type.empty() || s.empty() || s.front() != '/') return invalid();
  s.remove_prefix(1);
  const std::string_view subtype = take_token(s);
  if (subtype.empty()) return invalid();
  media.type = ascii_lowercase(type);
  media.subtype = ascii_lowercase(subtype);

  for (;;) {
    skip_ows(s);
    if (s.empty()) return media;
    if (s.front() != ';') return invalid();
    s.remove_prefix(1);
    skip_ows(s);
    if (s.empty()) return media;
    const std::string_view name = take_token(s);
    if (name.empty() || s.empty() || s.front() != '=') return invalid();
    s.remove_prefix(1);
    std::string value;
    if (!s.empty() && s.front() == '"') {
      s.remove_prefix(1);
      if (!take_quoted(s, value)) return invalid();
    } else {
      value = std::string(take_token(s));
      if (value.empty()) return invalid();
    }
    media.parameters.emplace_back(ascii_lowercase(name), std::move(value));
  }
}

}  // namespace orvix::bridge
