// From a request URL to the key of the asset table.
#pragma once

#include <string>
#include <string_view>

namespace orvix::assets {

// The part of a request URL after `origin`, without query or fragment
// ("velmora://localhost/a?b" -> "/a" for the origin "velmora://localhost");
// empty when the URL does not start with `origin`, which the resolver
// answers as the root.
std::string_view request_path(std::string_view url, std::string_view origin);

// The path the resolver works with: one trailing "/" removed, percent-decoded
// (invalid UTF-8 becomes U+FFFD), "index.html" when empty, else one leading
// "/" removed. "/a%20b/" -> "a b".
std::string resolved_path(std::string_view request_path);

// Asset key of a path under Windows path rules, so keys match the table the
// build made: "/" and "\" separate, repeated separators collapse, "." is
// dropped, ".." is kept (never resolved, so it cannot climb out of anything),
// a drive ("C:") or "\\server\share" prefix is kept as written.
// "index.html" -> "/index.html", "a\b.html" -> "/a/b.html".
std::string asset_key(std::string_view path);

}  // namespace orvix::assets
