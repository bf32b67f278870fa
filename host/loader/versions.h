// Runtime versions: four numbers, as in the runtime's versioned folder names
// ("143.0.3650.58") and in the version text the loader reports, which may
// carry a channel name after a space ("143.0.3650.58 beta").
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix::host::loader {

struct BrowserVersion {
  std::array<uint32_t, 4> parts{};
  auto operator<=>(const BrowserVersion&) const = default;
};

// Runtimes older than this are skipped: they predate the interfaces the
// loader hands on.
inline constexpr BrowserVersion kMinimumRuntimeVersion{{86, 0, 616, 0}};

// Exactly four dot-separated decimal numbers, each fitting 32 bits; anything
// else (signs, spaces, missing or extra parts) is not a version.
std::optional<BrowserVersion> parse_version(std::string_view text);

std::string format_version(const BrowserVersion& version);

// -1, 0 or 1 as `a` is older than, equal to or newer than `b`. Either text may
// carry a channel name after a space, which is ignored. Nothing when either
// text is not a version.
std::optional<int> compare_browser_versions(std::string_view a, std::string_view b);

}  // namespace orvix::host::loader
