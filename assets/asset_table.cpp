#include "assets/asset_table.h"

#include <algorithm>

namespace orvix::assets {
namespace {

bool key_less(const AssetEntry& a, const AssetEntry& b) { return a.key < b.key; }

void append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

AssetTable::AssetTable(std::vector<AssetEntry> entries,
                       std::map<std::string, CspHashes, std::less<>> html_hashes,
                       CspHashes global_hashes)
    : entries_(std::move(entries)),
      html_hashes_(std::move(html_hashes)),
      global_hashes_(std::move(global_hashes)) {
  std::stable_sort(entries_.begin(), entries_.end(), key_less);
  const auto same_key = [](const AssetEntry& a, const AssetEntry& b) { return a.key == b.key; };
  entries_.erase(std::unique(entries_.begin(), entries_.end(), same_key), entries_.end());
}

std::optional<std::string_view> AssetTable::find(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), AssetEntry{key, {}}, key_less);
  if (it == entries_.end() || it->key != key) return std::nullopt;
  return it->compressed;
}

CspHashes AssetTable::csp_hashes(std::string_view html_key) const {
  CspHashes hashes = global_hashes_;
  if (const auto it = html_hashes_.find(html_key); it != html_hashes_.end()) {
    append(hashes.script, it->second.script);
    append(hashes.style, it->second.style);
  }
  return hashes;
}

}  // namespace orvix::assets
