// Asset resolution: from a request path to the asset the origin answers with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.h"
#include "assets/csp.h"
#include "base/random.h"
#include "base/result.h"

namespace orvix::assets {

struct Asset {
  std::string bytes;
  std::string mime_type;
  std::optional<std::string> csp_header;  // only with a declared policy, for HTML
};

// Looks up the path's key, then path + ".html", path + "/index.html" and last
// "index.html" (debug diagnostics before each fallback); a stored stream that
// fails to decompress counts as a miss. The error, "asset not found: {path}",
// is also an error diagnostic. Decompresses afresh on every call.
Result<Asset> resolve_asset(const AssetTable& table, const CspSettings& csp,
                            std::string_view request_path,
                            const NonceSource& next_nonce = system_random_u64);

}  // namespace orvix::assets
