#include "host/loader/versions.h"

#include <charconv>

namespace orvix::host::loader {

std::optional<BrowserVersion> parse_version(std::string_view text) {
  BrowserVersion version;
  size_t at = 0;
  for (size_t i = 0; i < version.parts.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    // from_chars takes no sign or space, so "+1" and " 1" are refused here.
    if (begin == end || *begin < '0' || *begin > '9') return std::nullopt;
    const auto [next, error] = std::from_chars(begin, end, version.parts[i]);
    if (error != std::errc()) return std::nullopt;
    at += static_cast<size_t>(next - begin);
  }
  if (at != text.size()) return std::nullopt;
  return version;
}

std::string format_version(const BrowserVersion& version) {
  std::string out;
  for (size_t i = 0; i < version.parts.size(); ++i) {
    if (i > 0) out += '.';
    out += std::to_string(version.parts[i]);
  }
  return out;
}

std::optional<int> compare_browser_versions(std::string_view a, std::string_view b) {
  const auto without_channel = [](std::string_view text) { return text.substr(0, text.find(' ')); };
  const auto left = parse_version(without_channel(a));
  const auto right = parse_version(without_channel(b));
  if (!left || !right) return std::nullopt;
  if (*left < *right) return -1;
  return *left == *right ? 0 : 1;
}

}  // namespace orvix::host::loader
