/*
 * Checks the permission data and the access check built from it. compiled_manifests yields
 * manifests under eleven keys, and the core default set names the default set of each core
 * sub-manifest. opener_manifest gives one allow and one deny permission per command, plus a
 * URL-scoped allow-default-urls. The authority from make_permission_authority grants nothing, so a
 * hand-built sample_table is passed to PermissionAuthority to exercise resolve_access with window
 * labels, web view labels, origins and deny entries.
 */
#include "bridge/permissions.h"

#include <gtest/gtest.h>

#include "bridge/opener.h"

namespace orvix::bridge {
namespace {

using Strings = std::vector<std::string>;

TEST(CompiledManifests, CarryTheElevenKeys) {
  const ManifestMap manifests = compiled_manifests();
  Strings keys;
  // Keys are collected in iteration order, so the expected list also fixes that order, which here
  // is sorted.
  for (const auto& [key, manifest] : manifests) keys.push_back(key);
  EXPECT_EQ(keys,
            (Strings{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                     "core:resources", "core:tray", "core:webview", "core:window", "opener"}));
}

TEST(CompiledManifests, CoreDefaultSetInOrder) {
  const auto core = compiled_manifests().at("core");
  ASSERT_TRUE(core.default_permission.has_value());
  EXPECT_EQ(core.default_permission->identifier, "default");
  EXPECT_EQ(core.default_permission->permissions,
            (Strings{"core:path:default", "core:event:default", "core:window:default",
                     "core:webview:default", "core:app:default", "core:image:default",
                     "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(CompiledManifests, CoreDefaultSetRefersToExistingSets) {
  const ManifestMap manifests = compiled_manifests();
  for (const auto& member : manifests.at("core").default_permission->permissions) {
    // Drops the text after the last colon, so "core:path:default" becomes "core:path", the key
    // that must exist and carry a default set.
    const std::string key = member.substr(0, member.rfind(':'));
    ASSERT_TRUE(manifests.contains(key)) << member;
    EXPECT_TRUE(manifests.at(key).default_permission.has_value()) << member;
  }
}

TEST(OpenerManifest, DefaultSet) {
  const Manifest opener = opener_manifest();
  ASSERT_TRUE(opener.default_permission.has_value());
  EXPECT_EQ(opener.default_permission->identifier, "default");
  EXPECT_EQ(opener.default_permission->permissions,
            (Strings{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
  EXPECT_TRUE(opener.permission_sets.empty());
}

TEST(OpenerManifest, PermissionPerCommand) {
  struct Case {
    const char* id;
    Strings allow, deny;
  };
  const Case cases[] = {
      {"allow-open-url", {"open_url"}, {}},
      {"allow-open-path", {"open_path"}, {}},
      {"allow-reveal-item-in-dir", {"reveal_item_in_dir"}, {}},
      {"deny-open-url", {}, {"open_url"}},
      {"deny-open-path", {}, {"open_path"}},
      {"deny-reveal-item-in-dir", {}, {"reveal_item_in_dir"}},
      {"allow-default-urls", {}, {}},
  };
  const Manifest opener = opener_manifest();
  // The size check plus the lookup of each id means the manifest holds exactly these seven
  // permissions and no others.
  EXPECT_EQ(opener.permissions.size(), std::size(cases));
  for (const auto& c : cases) {
    ASSERT_TRUE(opener.permissions.contains(c.id)) << c.id;
    const Permission& p = opener.permissions.at(c.id);
    EXPECT_EQ(p.identifier, c.id);
    EXPECT_EQ(p.commands.allow, c.allow) << c.id;
    EXPECT_EQ(p.commands.deny, c.deny) << c.id;
    // Only allow-default-urls carries a scope, and it allows and denies no command of its own.
    EXPECT_EQ(p.scope.has_value(), std::string_view(c.id) == "allow-default-urls") << c.id;
  }
}

TEST(OpenerManifest, DefaultUrlsScope) {
  const Manifest opener = opener_manifest();
  const auto& scope = opener.permissions.at("allow-default-urls").scope;
  ASSERT_TRUE(scope.has_value());
  const std::vector<nlohmann::json> expected = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(scope->allow, expected);
  EXPECT_TRUE(scope->deny.empty());
}

TEST(PermissionAuthority, ProgramTableRefusesEverything) {
  const auto authority = make_permission_authority();
  EXPECT_FALSE(authority->has_app_manifest());
  // All eleven compiled manifests are present even though the table grants nothing.
  EXPECT_EQ(authority->manifests().size(), 11u);
  for (const char* cmd : {"plugin:opener|open_url", "plugin:opener|open_path",
                          "plugin:window|start_dragging", "greet", "plugin:stream|fetch"}) {
    for (const auto& origin :
         {RequestOrigin::make_local(), RequestOrigin::make_remote("https://velmora.ai/")}) {
      // Each command is refused for both local and remote origins, and refusal is an empty
      // optional rather than an empty list.
      EXPECT_FALSE(authority->resolve_access(cmd, "main", "main", origin).has_value()) << cmd;
    }
  }
  EXPECT_FALSE(authority->command_scope(0).has_value());
  EXPECT_FALSE(authority->global_scope("opener").has_value());
}

// A populated table shows that the check itself works: the empty table of
// this program would pass any check that always refuses.
PermissionTable sample_table() {
  PermissionTable table;
  // As the cases use them, the fields are the origin (a local flag and URL globs), window-label
  // globs, web-view-label globs and an optional scope id. local_main admits local pages in window
  // "main" with scope 7. remote_site admits pages matching the URL glob in any web view named
  // "view-*".
  ResolvedCommand local_main{{true, {}}, {"main"}, {}, 7};
  ResolvedCommand remote_site{{false, {"https://*.velmora.ai/*"}}, {}, {"view-*"}, std::nullopt};
  table.allowed_commands["plugin:opener|open_url"] = {local_main, remote_site};
  table.allowed_commands["plugin:opener|open_path"] = {local_main};
  // Denies open_path to local pages in every window, which the cases expect to override local_main
  // for that command.
  table.denied_commands["plugin:opener|open_path"] = {{{true, {}}, {"*"}, {}, std::nullopt}};
  table.command_scopes[7] = ScopeValues{{nlohmann::json{{"url", "https://*"}}}, {}};
  table.global_scopes["opener"] = ScopeValues{{}, {nlohmann::json{{"url", "file://*"}}}};
  return table;
}

TEST(PermissionCheck, DeniedThenAllowedByCommandLabelsAndOrigin) {
  struct Case {
    const char* name;
    const char* cmd;
    const char* window;
    const char* webview;
    RequestOrigin origin;
    size_t matches;  // 0: refused
  };
  const auto local = RequestOrigin::make_local();
  const auto site = RequestOrigin::make_remote("https://app.velmora.ai/home");
  const auto other = RequestOrigin::make_remote("https://evil.example/velmora.ai/");
  const Case cases[] = {
      {"local page in main window", "plugin:opener|open_url", "main", "x", local, 1},
      {"local page in another window", "plugin:opener|open_url", "other", "x", local, 0},
      {"remote site in matching web view", "plugin:opener|open_url", "w", "view-1", site, 1},
      {"remote site, web view not matching", "plugin:opener|open_url", "w", "side", site, 0},
      {"other remote origin", "plugin:opener|open_url", "main", "view-1", other, 0},
      {"remote origin never matches a local entry", "plugin:opener|open_url", "main", "x", site, 0},
      {"denied wins over allowed", "plugin:opener|open_path", "main", "main", local, 0},
      {"deny for local does not touch remote (none allowed)", "plugin:opener|open_path", "main",
       "main", site, 0},
      {"unknown command", "plugin:opener|reveal_item_in_dir", "main", "main", local, 0},
      {"command names are exact", "plugin:opener|open_url ", "main", "main", local, 0},
  };
  const PermissionAuthority authority(compiled_manifests(), sample_table());
  for (const auto& c : cases) {
    const auto found = authority.resolve_access(c.cmd, c.window, c.webview, c.origin);
    EXPECT_EQ(found ? found->size() : 0u, c.matches) << c.name;
  }
  // The local page in "main" matches only local_main, so the first entry carries scope id 7, which
  // command_scope resolves to its one-entry allow list.
  const auto found = authority.resolve_access("plugin:opener|open_url", "main", "x", local);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->front().scope_id, 7u);
  EXPECT_EQ(authority.command_scope(7)->allow.size(), 1u);
  EXPECT_EQ(authority.global_scope("opener")->deny.size(), 1u);
}

}  // namespace
}  // namespace orvix::bridge
