// The embedded asset table: asset key -> Brotli-compressed bytes, fixed when
// the program is built, plus the content-security hashes of its HTML assets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/csp.h"

namespace orvix::assets {

struct AssetEntry {
  std::string_view key;         // e.g. "/index.html"
  std::string_view compressed;  // Brotli stream (RFC 7932)
};

// Read-only, exact-match (case-sensitive) map. It refers to the bytes and keys
// it is given without copying them, so they must outlive the table; the
// embedded table refers to read-only data of the executable.
class AssetTable {
 public:
  AssetTable() = default;
  // When a key is given twice, the first entry counts.
  explicit AssetTable(std::vector<AssetEntry> entries,
                      std::map<std::string, CspHashes, std::less<>> html_hashes = {},
                      CspHashes global_hashes = {});

  std::optional<std::string_view> find(std::string_view key) const;
  // The hashes an HTML asset's policy must allow: the global ones, then its own.
  CspHashes csp_hashes(std::string_view html_key) const;
  size_t size() const { return entries_.size(); }

 private:
  std::vector<AssetEntry> entries_;  // sorted by key
  std::map<std::string, CspHashes, std::less<>> html_hashes_;
  CspHashes global_hashes_;
};

// The table compressed from assets/boot/ at build time.
const AssetTable& embedded_asset_table();

}  // namespace orvix::assets
