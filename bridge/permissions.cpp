#include "bridge/permissions.h"

#include <algorithm>

#include "bridge/opener.h"
#include "bridge/pattern.h"

namespace orvix::bridge {
namespace {

bool any_matches(const std::vector<std::string>& patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return glob_match(p, text); });
}

// The core manifests other than "core" itself grant nothing that this program
// reads; each keeps an empty default set so the "core" set refers to real sets.
constexpr std::string_view kCoreSubManifests[] = {"core:app",  "core:event",   "core:image",
                                                  "core:menu", "core:path",    "core:resources",
                                                  "core:tray", "core:webview", "core:window"};

Manifest core_manifest() {
  Manifest m;
  m.default_permission =
      PermissionSet{"default",
                    {"core:path:default", "core:event:default", "core:window:default",
                     "core:webview:default", "core:app:default", "core:image:default",
                     "core:resources:default", "core:menu:default", "core:tray:default"}};
  return m;
}

}  // namespace

ManifestMap compiled_manifests() {
  ManifestMap manifests;
  manifests.emplace("core", core_manifest());
  for (std::string_view key : kCoreSubManifests) {
    Manifest m;
    m.default_permission = PermissionSet{"default", {}};
    manifests.emplace(std::string(key), std::move(m));
  }
  manifests.emplace(std::string(kOpenerPlugin), opener_manifest());
  return manifests;
}

bool ExecutionContext::matches(const RequestOrigin& origin) const {
  if (local) return origin.local;
  return !origin.local && any_matches(remote_url_patterns, origin.url);
}

bool ResolvedCommand::matches(std::string_view window, std::string_view webview,
                              const RequestOrigin& origin) const {
  return context.matches(origin) &&
         (any_matches(webviews, webview) || any_matches(windows, window));
}

std::optional<std::vector<ResolvedCommand>> resolve_access(const PermissionTable& table,
                                                           std::string_view command,
                                                           std::string_view window,
                                                           std::string_view webview,
                                                           const RequestOrigin& origin) {
  if (auto denied = table.denied_commands.find(command); denied != table.denied_commands.end()) {
    for (const auto& entry : denied->second) {
      if (entry.matches(window, webview, origin)) return std::nullopt;
    }
  }
  const auto allowed = table.allowed_commands.find(command);
  if (allowed == table.allowed_commands.end()) return std::nullopt;
  std::vector<ResolvedCommand> found;
  for (const auto& entry : allowed->second) {
    if (entry.matches(window, webview, origin)) found.push_back(entry);
  }
  if (found.empty()) return std::nullopt;
  return found;
}

PermissionAuthority::PermissionAuthority(ManifestMap manifests, PermissionTable table,
                                         bool has_app_manifest)
    : manifests_(std::move(manifests)),
      has_app_manifest_(has_app_manifest),
      table_(std::move(table)) {}

std::optional<std::vector<ResolvedCommand>> PermissionAuthority::resolve_access(
    std::string_view command, std::string_view window, std::string_view webview,
    const RequestOrigin& origin) const {
  std::lock_guard lock(mutex_);
  return bridge::resolve_access(table_, command, window, webview, origin);
}

std::optional<ScopeValues> PermissionAuthority::command_scope(uint64_t scope_id) const {
  std::lock_guard lock(mutex_);
  const auto it = table_.command_scopes.find(scope_id);
  if (it == table_.command_scopes.end()) return std::nullopt;
  return it->second;
}

std::optional<ScopeValues> PermissionAuthority::global_scope(std::string_view plugin) const {
  std::lock_guard lock(mutex_);
  const auto it = table_.global_scopes.find(plugin);
  if (it == table_.global_scopes.end()) return std::nullopt;
  return it->second;
}

std::unique_ptr<PermissionAuthority> make_permission_authority() {
  return std::make_unique<PermissionAuthority>(compiled_manifests(), PermissionTable{});
}

}  // namespace orvix::bridge
