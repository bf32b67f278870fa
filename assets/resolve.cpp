#include "assets/resolve.h"

#include "assets/asset_key.h"
#include "assets/brotli.h"
#include "assets/diagnostics.h"
#include "assets/mime.h"
#include "base/text.h"

namespace orvix::assets {
namespace {

struct Found {
  std::string key;
  std::string bytes;
};

std::optional<Found> lookup(const AssetTable& table, std::string_view candidate) {
  std::string key = asset_key(candidate);
  const std::optional<std::string_view> compressed = table.find(key);
  if (!compressed) return std::nullopt;
  Result<std::string> bytes = brotli_decompress(*compressed);
  if (!bytes) return std::nullopt;  // a damaged entry is as good as none
  return Found{std::move(key), std::move(bytes).value()};
}

void note_fallback(std::string_view path, std::string_view target) {
  if (!diagnostics_enabled()) return;
  std::string message = "Asset `";
  message += path;
  message += "` not found; fallback to ";
  message += target;
  emit_diagnostic(DiagnosticLevel::kDebug, message);
}

std::optional<Found> lookup_with_fallbacks(const AssetTable& table, const std::string& path) {
  if (auto found = lookup(table, path)) return found;
  const std::string with_html = path + ".html";
  note_fallback(path, with_html);
  if (auto found = lookup(table, with_html)) return found;
  const std::string with_index = path + "/index.html";
  note_fallback(path, with_index);
  if (auto found = lookup(table, with_index)) return found;
  note_fallback(path, "index.html");
  return lookup(table, "index.html");
}

}  // namespace

Result<Asset> resolve_asset(const AssetTable& table, const CspSettings& csp,
                            std::string_view request_path, const NonceSource& next_nonce) {
  const std::string path = resolved_path(request_path);
  std::optional<Found> found = lookup_with_fallbacks(table, path);
  if (!found) {
    std::string message = "asset not found: " + path;
    emit_diagnostic(DiagnosticLevel::kError, message);
    return Error{std::move(message)};
  }
  Asset asset;
  asset.bytes = std::move(found->bytes);
  if (found->key.ends_with(".html")) {
    if (!is_valid_utf8(asset.bytes)) asset.bytes = repair_utf8(asset.bytes);
    if (csp.policy) {
      asset.csp_header = apply_csp(asset.bytes, *csp.policy, csp.exemption,
                                   table.csp_hashes(found->key), next_nonce);
    }
  }
  // The path asked for, not the key that answered, names the type.
  asset.mime_type = choose_mime_type(path, asset.bytes);
  return asset;
}

}  // namespace orvix::assets
