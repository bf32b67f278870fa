// The loader parses text from the environment and the registry: version folder
// names, version texts and release channel lists. Whatever arrives, parsing
// must not fail badly, and what it accepts must keep its invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/loader/discovery.h"
#include "host/loader/settings.h"
#include "host/loader/versions.h"

using namespace orvix::host::loader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto version = parse_version(text)) {
    // A parsed version prints back to a text that parses to the same version.
    if (parse_version(format_version(*version)) != version) std::abort();
  }
  if (auto mask = parse_release_channels(text)) {
    if (*mask == 0 || (*mask & ~kAllChannels) != 0) std::abort();
  }
  (void)version_of_folder(text);
  (void)is_browser_installation(text);
  const size_t newline = text.find('\n');
  const std::string_view a = text.substr(0, newline);
  const std::string_view b = newline == std::string_view::npos ? a : text.substr(newline + 1);
  const auto ab = compare_browser_versions(a, b);
  const auto ba = compare_browser_versions(b, a);
  if (ab.has_value() != ba.has_value()) std::abort();
  if (ab && *ab != -*ba) std::abort();
  if (ab && compare_browser_versions(a, a) != 0) std::abort();
  return 0;
}
