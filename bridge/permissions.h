// Command permissions: the compiled-in permission manifests, the resolved
// permission table and the check every bridge request goes through.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvix::bridge {

// ---- Manifests: what plug-ins declare they could grant. ----

struct CommandLists {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct ScopeValues {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct Permission {
  std::string identifier;
  CommandLists commands;
  std::optional<ScopeValues> scope;
};

struct PermissionSet {
  std::string identifier;
  std::vector<std::string> permissions;
};

struct Manifest {
  std::optional<PermissionSet> default_permission;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> permission_sets;
};

using ManifestMap = std::map<std::string, Manifest>;

// The eleven manifests this program carries: the core ones and the opener's.
ManifestMap compiled_manifests();

// ---- The resolved table: what has actually been granted. ----

// Where a request came from: a page of the application origin, or anything
// else (with its URL, which remote patterns are matched against).
struct RequestOrigin {
  bool local = false;
  std::string url;

  static RequestOrigin make_local() { return {true, {}}; }
  static RequestOrigin make_remote(std::string url) { return {false, std::move(url)}; }
};

// Which origins an entry admits: local pages, or remote pages whose URL
// matches one of the patterns.
struct ExecutionContext {
  bool local = true;
  std::vector<std::string> remote_url_patterns;

  bool matches(const RequestOrigin& origin) const;
};

struct ResolvedCommand {
  ExecutionContext context;
  std::vector<std::string> windows;   // window-label glob patterns
  std::vector<std::string> webviews;  // web-view-label glob patterns
  std::optional<uint64_t> scope_id;   // key into PermissionTable::command_scopes

  // The entry applies when the origin fits and either label pattern matches.
  bool matches(std::string_view window, std::string_view webview,
               const RequestOrigin& origin) const;
};

struct PermissionTable {
  std::map<std::string, std::vector<ResolvedCommand>, std::less<>> allowed_commands;
  std::map<std::string, std::vector<ResolvedCommand>, std::less<>> denied_commands;
  std::map<uint64_t, ScopeValues> command_scopes;
  std::map<std::string, ScopeValues, std::less<>> global_scopes;  // by plug-in name
};

// Denied entries win over allowed ones; nothing matching means no access.
std::optional<std::vector<ResolvedCommand>> resolve_access(const PermissionTable& table,
                                                           std::string_view command,
                                                           std::string_view window,
                                                           std::string_view webview,
                                                           const RequestOrigin& origin);

// Holds the manifests and the table for the life of the process. The table is
// read under a lock because requests arrive on whichever thread the web view
// layer delivers them; nothing writes it after construction.
class PermissionAuthority {
 public:
  PermissionAuthority(ManifestMap manifests, PermissionTable table, bool has_app_manifest = false);
  PermissionAuthority(const PermissionAuthority&) = delete;
  PermissionAuthority& operator=(const PermissionAuthority&) = delete;

  std::optional<std::vector<ResolvedCommand>> resolve_access(std::string_view command,
                                                             std::string_view window,
                                                             std::string_view webview,
                                                             const RequestOrigin& origin) const;

  // Scope values of a granted entry and of a plug-in, for commands that check
  // their arguments against them.
  std::optional<ScopeValues> command_scope(uint64_t scope_id) const;
  std::optional<ScopeValues> global_scope(std::string_view plugin) const;

  // True when the application declared permissions for its own commands, which
  // puts those commands under the check too. This program declares none.
  bool has_app_manifest() const { return has_app_manifest_; }
  const ManifestMap& manifests() const { return manifests_; }

 private:
  const ManifestMap manifests_;
  const bool has_app_manifest_;
  mutable std::mutex mutex_;
  PermissionTable table_;
};

// The program's authority: the compiled-in manifests and an empty table, so
// every command that needs a permission is refused.
std::unique_ptr<PermissionAuthority> make_permission_authority();

}  // namespace orvix::bridge
