// Glob matching for the window, web-view and remote-URL patterns of
// permission entries.
#pragma once

#include <string_view>

namespace orvix::bridge {

// "*" matches any run of characters (including none), "?" exactly one;
// everything else matches itself. The whole text must match.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace orvix::bridge
