/*
 * Checks runtime discovery against a FakeSystem that each case fills with environment variables,
 * registry values, existing files, product versions and package entries. Most tests resolve
 * settings from that system and kProcess, call find_runtime or available_runtime for x64, and
 * compare the returned Runtime or DiscoveryError. expect_found holds the checks shared by the
 * installed-runtime cases. One test reads the FakeSystem's log of registry reads to pin down the
 * order and view of the updater lookups. Every case builds a fresh FakeSystem, so no state carries
 * between cases.
 */
#include "host/loader/discovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/loader/tests/fake_system.h"

namespace orvix::host::loader {
namespace {

using testing::FakeSystem;
using testing::kProcess;

// The per-user and per-machine install roots. Tests append a version-named folder, and
// version_of_folder turns that name into the runtime's version.
constexpr const char* kUserRoot =
    "C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\";
constexpr const char* kMachineRoot =
    "C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\";

TEST(RuntimeDiscovery, FixedFolders) {
  struct Case {
    const char* folder;
    const char* expected;
  };
  // A drive letter followed by either separator, or a leading double backslash, is kept as given.
  // Anything else is joined to kProcess's executable folder with one backslash, and "." or ".."
  // segments are left as they are.
  const Case cases[] = {
      {"D:\\runtime\\143.0.3650.58", "D:\\runtime\\143.0.3650.58"},
      {"D:/runtime", "D:/runtime"},
      {"\\\\server\\share\\runtime", "\\\\server\\share\\runtime"},
      {"runtime", "C:\\Apps\\VelmoraAI\\runtime"},
      {".\\runtime\\143.0.3650.58", "C:\\Apps\\VelmoraAI\\.\\runtime\\143.0.3650.58"},
      {"..\\shared\\runtime", "C:\\Apps\\VelmoraAI\\..\\shared\\runtime"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_fixed_folder(c.folder, kProcess.executable_folder), c.expected) << c.folder;
  }
  // A trailing separator on the folder is not doubled when the library path is appended.
  EXPECT_EQ(client_library_path("D:\\rt\\", "x64"),
            "D:\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST(RuntimeDiscovery, VersionFromTheFolderName) {
  struct Case {
    const char* folder;
    std::optional<BrowserVersion> expected;
  };
  // A version must be the whole last component and have exactly four numeric parts. A trailing
  // separator is ignored and both slash kinds separate components, while a missing part, a suffix
  // or a prefix gives nothing.
  const Case cases[] = {
      {"C:\\x\\Application\\143.0.3650.58", BrowserVersion{{143, 0, 3650, 58}}},
      {"C:\\x\\Application\\143.0.3650.58\\", BrowserVersion{{143, 0, 3650, 58}}},
      {"Z:/build/recording/143.0.3650.58", BrowserVersion{{143, 0, 3650, 58}}},
      {"143.0.3650.58", BrowserVersion{{143, 0, 3650, 58}}},
      {"C:\\x\\Application", std::nullopt},
      {"C:\\x\\Application\\143.0.3650", std::nullopt},
      {"C:\\x\\Application\\143.0.3650.58.old", std::nullopt},
      {"C:\\x\\Application\\v143.0.3650.58", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(version_of_folder(c.folder), c.expected) << c.folder;
  }
}

// A default Expected, written {} in the cases, means not_found is expected.
struct Expected {
  std::optional<Channel> channel;  // nothing: the error below
  std::string folder;
  DiscoveryError error = DiscoveryError::not_found;
};

void expect_found(const std::variant<Runtime, DiscoveryError>& found, const Expected& expected,
                  const std::string& name) {
  if (!expected.channel) {
    // The streamed message is built only when the assertion fails, and then found holds the only
    // other alternative, a Runtime.
    ASSERT_TRUE(std::holds_alternative<DiscoveryError>(found))
        << name << ": found " << std::get<Runtime>(found).folder;
    EXPECT_EQ(std::get<DiscoveryError>(found), expected.error) << name;
    return;
  }
  // ASSERT in this void helper returns from the helper only, and the calling loop goes on to the
  // next case.
  ASSERT_TRUE(std::holds_alternative<Runtime>(found)) << name;
  const Runtime& runtime = std::get<Runtime>(found);
  EXPECT_EQ(runtime.kind, RuntimeKind::installed) << name;
  EXPECT_EQ(runtime.channel, expected.channel) << name;
  EXPECT_EQ(runtime.folder, expected.folder) << name;
  // Only x64 is checked. The version must be what the expected folder's own name gives, so a
  // case's folder name sets the version it expects.
  EXPECT_EQ(runtime.client_library, client_library_path(expected.folder, "x64")) << name;
  EXPECT_EQ(runtime.version, version_of_folder(expected.folder)) << name;
}

TEST(RuntimeDiscovery, InstalledRuntimes) {
  using C = Channel;
  const std::string user = std::string(kUserRoot) + "143.0.3650.58";
  const std::string machine = std::string(kMachineRoot) + "142.0.3595.94";
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> fill;
    Expected expected;
  };
  // Expected folders are compared exactly, so the case with a trailing separator in the registered
  // folder expects it stripped from Runtime::folder.
  const Case cases[] = {
      {"nothing installed", [](FakeSystem&) {}, {}},
      {"per machine",
       [&](FakeSystem& s) { s.install(Hive::local_machine, C::stable, machine); },
       {C::stable, machine}},
      {"per user",
       [&](FakeSystem& s) { s.install(Hive::current_user, C::stable, user); },
       {C::stable, user}},
      {"per machine preferred over per user",
       [&](FakeSystem& s) {
         // Per-machine wins at the same channel even though it is registered second, so the order
         // of install calls does not steer the search.
         s.install(Hive::current_user, C::stable, user);
         s.install(Hive::local_machine, C::stable, machine);
       },
       {C::stable, machine}},
      {"per user when the machine's runtime lacks its client library",
       [&](FakeSystem& s) {
         // The false argument registers the folder without its client library, so the per-machine
         // entry is passed over and the per-user one taken.
         s.install(Hive::local_machine, C::stable, machine, false);
         s.install(Hive::current_user, C::stable, user);
       },
       {C::stable, user}},
      {"a more stable channel wins over per user",
       [&](FakeSystem& s) {
         // The channel loop is outer and the hive loop inner, so a per-machine stable runtime is
         // taken before a per-user beta one.
         s.install(Hive::current_user, C::beta, user);
         s.install(Hive::local_machine, C::stable, machine);
       },
       {C::stable, machine}},
      {"a too-old version is skipped and the next channel taken",
       [](FakeSystem& s) {
         s.install(Hive::local_machine, C::stable, std::string(kMachineRoot) + "86.0.615.99");
         s.install(Hive::current_user, C::beta, std::string(kUserRoot) + "86.0.616.0");
       },
       {C::beta, std::string(kUserRoot) + "86.0.616.0"}},
      {"a too-old per-machine version falls back to per user",
       [&](FakeSystem& s) {
         s.install(Hive::local_machine, C::stable, std::string(kMachineRoot) + "85.0.564.70");
         s.install(Hive::current_user, C::stable, user);
       },
       {C::stable, user}},
      {"a version folder without the client library is skipped",
       [&](FakeSystem& s) {
         s.install(Hive::current_user, C::stable, user, false);
         s.install(Hive::local_machine, C::dev, machine);
       },
       {C::dev, machine}},
      {"malformed version folders are skipped",
       [&](FakeSystem& s) {
         // "latest", a three-part name and a suffixed name are not versions, and no dev runtime
         // exists, so canary is the first one accepted.
         s.install(Hive::current_user, C::stable, std::string(kUserRoot) + "latest");
         s.install(Hive::local_machine, C::stable, std::string(kMachineRoot) + "143.0.3650");
         s.install(Hive::current_user, C::beta, std::string(kUserRoot) + "143.0.3650.58.bak");
         s.install(Hive::local_machine, C::canary, machine);
       },
       {C::canary, machine}},
      {"a trailing separator in the registered folder",
       [&](FakeSystem& s) { s.install(Hive::current_user, C::stable, user + "\\"); },
       {C::stable, user}},
      {"the internal channel is the last",
       [&](FakeSystem& s) { s.install(Hive::local_machine, C::internal, machine); },
       {C::internal, machine}},
      {"the channel preference reverses the order",
       [&](FakeSystem& s) {
         // With every channel allowed, the reversed order begins at internal, finds nothing there,
         // and takes canary before the per-user stable runtime.
         s.variables["WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = "1";
         s.install(Hive::current_user, C::stable, user);
         s.install(Hive::local_machine, C::canary, machine);
       },
       {C::canary, machine}},
      {"release channels leave the others out",
       [&](FakeSystem& s) {
         // Only dev is allowed, so the installed stable runtime is not found at all.
         s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "2";
         s.install(Hive::current_user, C::stable, user);
       },
       {}},
      {"an invalid release channel entry searches stable",
       [&](FakeSystem& s) {
         // "x" counts as stable, so the mask holds dev and stable and the stable runtime is found.
         s.variables["WEBVIEW2_RELEASE_CHANNELS"] = "2,x";
         s.install(Hive::current_user, C::stable, user);
       },
       {C::stable, user}},
      {"a registration outside the 32-bit view is not the updater's",
       [&](FakeSystem& s) {
         // The same key and value in the native view, with the library present, is not taken as a
         // registration, because only the 32-bit view is searched.
         s.registry.push_back({Hive::local_machine, RegistryView::native,
                               "Software\\Microsoft\\EdgeUpdate\\ClientState\\" +
                                   std::string(channel_info(C::stable).client_id),
                               "EBWebView", machine});
         s.files.push_back(client_library_path(machine, "x64"));
       },
       {}},
      {"a package of another family is not a runtime",
       [](FakeSystem& s) {
         // The library exists, but the family name matches no channel's package family.
         s.package_graph.push_back({"Contoso.Tools_8wekyb3d8bbwe", "C:\\pkg\\143.0.3650.58",
                                    BrowserVersion{{143, 0, 3650, 58}}});
         s.files.push_back(client_library_path("C:\\pkg\\143.0.3650.58", "x64"));
       },
       {}},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    c.fill(system);
    // The caller arguments are empty, so everything comes from the system's variables and
    // registry.
    const LoaderSettings settings = resolve_settings(system, kProcess, {});
    expect_found(find_runtime(system, kProcess, settings, "x64"), c.expected, c.name);
  }
}

TEST(RuntimeDiscovery, PackagedRuntimeTakesThePackagesVersion) {
  FakeSystem system;
  const std::string path =
      "C:\\Program Files\\WindowsApps\\Microsoft.WebView2Runtime.Beta_x64__8wekyb3d8bbwe";
  // The family name is lower case yet matches the beta channel, so family names are compared
  // without regard to case.
  system.package_graph.push_back(
      {"microsoft.webview2runtime.beta_8wekyb3d8bbwe", path, BrowserVersion{{144, 0, 3700, 1}}});
  system.files.push_back(client_library_path(path, "x64"));
  const auto found = find_runtime(system, kProcess, resolve_settings(system, kProcess, {}), "x64");
  ASSERT_TRUE(std::holds_alternative<Runtime>(found));
  const Runtime& runtime = std::get<Runtime>(found);
  EXPECT_EQ(runtime.channel, Channel::beta);
  // A packaged runtime's folder is the package path, which has no version component. The version
  // comes from the package entry, as the text "144.0.3700.1 beta" shows.
  EXPECT_EQ(runtime.folder, path);
  EXPECT_EQ(version_text(system, runtime), "144.0.3700.1 beta");

  // A registered stable runtime comes first; a packaged one below the minimum never counts.
  system.package_graph[0].version = BrowserVersion{{80, 0, 0, 0}};
  EXPECT_TRUE(std::holds_alternative<DiscoveryError>(
      find_runtime(system, kProcess, resolve_settings(system, kProcess, {}), "x64")));
}

TEST(RuntimeDiscovery, InstalledRuntimesAreReadPerMachineThenPerUserIn32BitView) {
  FakeSystem system;
  (void)find_runtime(system, kProcess, resolve_settings(system, kProcess, {}), "x64");
  std::vector<std::string> client_state;
  // registry_reads logs each lookup as hive|view|key|value name. Only the updater's ClientState
  // reads are kept.
  for (const std::string& read : system.registry_reads) {
    if (read.find("EdgeUpdate\\ClientState") != std::string::npos) client_state.push_back(read);
  }
  // Ten reads are five channels times two hives: the empty system finds nothing, so every channel
  // is tried.
  ASSERT_EQ(client_state.size(), 10u);
  // Stable comes first, per machine before per user, both read in the 32-bit view.
  EXPECT_EQ(client_state[0],
            "HKLM|32|Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-"
            "00C3A9A7E4C5}|EBWebView");
  EXPECT_EQ(client_state[1],
            "HKCU|32|Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-"
            "00C3A9A7E4C5}|EBWebView");
  // With the default order the last read is the internal channel's per-user one, under a different
  // client id.
  EXPECT_NE(client_state[9].find("{BE59E8FD-089A-411B-A3B0-051D9E417818}"), std::string::npos);
}

TEST(RuntimeDiscovery, FixedFolderBeatsInstalledRuntimes) {
  const std::string installed = std::string(kUserRoot) + "143.0.3650.58";
  struct Case {
    const char* name;
    const char* setting;  // WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
    std::optional<std::string> argument;
    std::vector<std::string> libraries;
    std::optional<std::string> expected_folder;  // nothing: an error
    DiscoveryError error = DiscoveryError::not_found;
  };
  const std::string relative = "C:\\Apps\\VelmoraAI\\runtime";
  const Case cases[] = {
      {"absolute setting",
       "D:\\rt",
       std::nullopt,
       {client_library_path("D:\\rt", "x64")},
       "D:\\rt"},
      {"relative argument", "", "runtime", {client_library_path(relative, "x64")}, relative},
      {"UNC setting",
       "\\\\srv\\rt",
       std::nullopt,
       {client_library_path("\\\\srv\\rt", "x64")},
       "\\\\srv\\rt"},
      {"the setting replaces the argument",
       "D:\\rt",
       "runtime",
       {client_library_path("D:\\rt", "x64"), client_library_path(relative, "x64")},
       "D:\\rt"},
      {"no client library in the fixed folder: no fallback",
       "D:\\empty",
       std::nullopt,
       {},
       std::nullopt},
      {"a browser installation is refused",
       "C:\\Program Files\\Microsoft\\Edge\\Application\\143.0.3650.58",
       std::nullopt,
       {client_library_path("C:\\Program Files\\Microsoft\\Edge\\Application\\143.0.3650.58",
                            "x64")},
       std::nullopt,
       DiscoveryError::not_supported},
      {"also with forward slashes and any case",
       "c:/program files/microsoft/EDGE/application",
       std::nullopt,
       {},
       std::nullopt,
       DiscoveryError::not_supported},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    // Every case also has a per-user stable runtime installed, so any fallback to installed
    // runtimes would show up as a found runtime in the error cases.
    system.install(Hive::current_user, Channel::stable, installed);
    // An empty variable counts as unset, so the "relative argument" case uses the caller's folder.
    system.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = c.setting;
    for (const auto& library : c.libraries) system.files.push_back(library);
    const auto found =
        find_runtime(system, kProcess, resolve_settings(system, kProcess, {c.argument, {}}), "x64");
    // The browser-installation cases fail with not_supported even when the folder lacks its
    // library, so that check comes before the library check.
    if (!c.expected_folder) {
      ASSERT_TRUE(std::holds_alternative<DiscoveryError>(found)) << c.name;
      EXPECT_EQ(std::get<DiscoveryError>(found), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Runtime>(found)) << c.name;
    const Runtime& runtime = std::get<Runtime>(found);
    // Every fixed-folder result here is the redistributable kind, unlike the installed runtimes.
    EXPECT_EQ(runtime.kind, RuntimeKind::redistributable) << c.name;
    EXPECT_EQ(runtime.folder, *c.expected_folder) << c.name;
    EXPECT_EQ(runtime.client_library, client_library_path(*c.expected_folder, "x64")) << c.name;
  }
}

// Elevated, the variable a standard user could set is not a fixed folder;
// the installed runtimes are searched as without it.
TEST(RuntimeDiscovery, AnElevatedProcessIgnoresTheUsersFixedFolder) {
  const std::string machine = std::string(kMachineRoot) + "143.0.3650.58";
  FakeSystem system;
  system.install(Hive::local_machine, Channel::stable, machine);
  system.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "C:\\Users\\ana\\rt";
  system.files.push_back(client_library_path("C:\\Users\\ana\\rt", "x64"));
  // A copy of kProcess that differs only in elevation, so both calls below see the same system.
  ProcessIdentity elevated = kProcess;
  elevated.elevated = true;
  const auto found = find_runtime(system, elevated, resolve_settings(system, elevated, {}), "x64");
  expect_found(found, {Channel::stable, machine}, "elevated");
  const auto as_user =
      find_runtime(system, kProcess, resolve_settings(system, kProcess, {}), "x64");
  ASSERT_TRUE(std::holds_alternative<Runtime>(as_user));
  // Not elevated, the same process takes the variable's fixed folder over the per-machine install.
  EXPECT_EQ(std::get<Runtime>(as_user).kind, RuntimeKind::redistributable);
}

TEST(RuntimeDiscovery, VersionTextPerChannel) {
  struct Case {
    Channel channel;
    const char* expected;
  };
  const Case cases[] = {
      {Channel::stable, "143.0.3650.58"},
      {Channel::beta, "143.0.3650.58 beta"},
      {Channel::dev, "143.0.3650.58 dev"},
      {Channel::canary, "143.0.3650.58 canary"},
      {Channel::internal, "143.0.3650.58 internal"},
  };
  // Stable alone has no suffix. Every other channel appends a space and its channel name, internal
  // included.
  for (const auto& c : cases) {
    FakeSystem system;
    system.install(Hive::local_machine, c.channel, std::string(kMachineRoot) + "143.0.3650.58");
    const auto found =
        find_runtime(system, kProcess, resolve_settings(system, kProcess, {}), "x64");
    ASSERT_TRUE(std::holds_alternative<Runtime>(found)) << c.expected;
    EXPECT_EQ(version_text(system, std::get<Runtime>(found)), c.expected);
  }
}

TEST(RuntimeDiscovery, VersionTextOfAFixedFolderIsItsLibrarysProductVersion) {
  FakeSystem system;
  system.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\rt";
  const std::string library = client_library_path("D:\\rt", "x64");
  system.files.push_back(library);
  const auto found = find_runtime(system, kProcess, resolve_settings(system, kProcess, {}), "x64");
  ASSERT_TRUE(std::holds_alternative<Runtime>(found));
  // The fixed folder is found although its library has no ProductVersion; only version_text
  // reports nothing.
  EXPECT_EQ(version_text(system, std::get<Runtime>(found)), std::nullopt);
  // version_text reads the product version at the time of the call, so the same Runtime now yields
  // text.
  system.product_versions[library] = "143.0.3650.58";
  EXPECT_EQ(version_text(system, std::get<Runtime>(found)), "143.0.3650.58");
}

// The whole question as the presence probe and the installer ask it: the
// caller's arguments, settings over them, discovery and the version text.
TEST(RuntimeDiscovery, AvailableRuntimeAnswersWithTheVersionText) {
  const std::string library = client_library_path("D:\\rt", "x64");
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> machine;
    std::optional<std::string> browser_folder;           // the caller's argument
    std::variant<std::string, DiscoveryError> expected;  // version text, or the error
  };
  // A runtime that is found but has no version text turns into not_found here.
  const Case cases[] = {
      {"nothing installed", [](FakeSystem&) {}, std::nullopt, DiscoveryError::not_found},
      {"per user, stable",
       [](FakeSystem& s) {
         s.install(Hive::current_user, Channel::stable, std::string(kUserRoot) + "143.0.3650.58");
       },
       std::nullopt, std::string("143.0.3650.58")},
      {"per machine, beta only",
       [](FakeSystem& s) {
         s.install(Hive::local_machine, Channel::beta, std::string(kMachineRoot) + "144.0.1.2");
       },
       std::nullopt, std::string("144.0.1.2 beta")},
      {"registered without its library",
       [](FakeSystem& s) {
         s.install(Hive::current_user, Channel::stable, std::string(kUserRoot) + "143.0.3650.58",
                   false);
       },
       std::nullopt, DiscoveryError::not_found},
      {"fixed folder by variable, library without a version",
       [&](FakeSystem& s) {
         // Found as a fixed folder, but its library carries no ProductVersion, so it is reported
         // as not found.
         s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\rt";
         s.files.push_back(library);
       },
       std::nullopt, DiscoveryError::not_found},
      {"fixed folder by the caller, library with a version",
       [&](FakeSystem& s) {
         s.files.push_back(library);
         s.product_versions[library] = "143.0.3650.58";
       },
       std::string("D:\\rt"), std::string("143.0.3650.58")},
      {"fixed folder inside a browser installation",
       [](FakeSystem& s) {
         // No library exists in this folder, yet the answer is not_supported rather than
         // not_found.
         s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] =
             "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\143.0.3650.58";
       },
       std::nullopt, DiscoveryError::not_supported},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    c.machine(system);
    const auto found =
        available_runtime(system, kProcess, {c.browser_folder, {}, {}, false}, "x64");
    if (const auto* error = std::get_if<DiscoveryError>(&c.expected)) {
      ASSERT_TRUE(std::holds_alternative<DiscoveryError>(found)) << c.name;
      EXPECT_EQ(std::get<DiscoveryError>(found), *error) << c.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<AvailableRuntime>(found)) << c.name;
      EXPECT_EQ(std::get<AvailableRuntime>(found).version, std::get<std::string>(c.expected))
          << c.name;
    }
  }
}

}  // namespace
}  // namespace orvix::host::loader
