#include "installer/helper/runtime_presence.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/loader/discovery.h"
#include "host/loader/tests/fake_system.h"

namespace orvix::installer {
namespace {

using host::loader::Channel;
using host::loader::Hive;
using host::loader::RegistryView;
using host::loader::testing::FakeSystem;

TEST(RuntimePresence, PvValues) {
  EXPECT_TRUE(pv_announces_runtime("143.0.3650.58"));
  EXPECT_TRUE(pv_announces_runtime("86.0.616.0"));
  EXPECT_FALSE(pv_announces_runtime("0.0.0.0"));
  EXPECT_FALSE(pv_announces_runtime(""));
  EXPECT_FALSE(pv_announces_runtime(std::nullopt));
}

TEST(RuntimePresence, ThreePlacesCrossCheckedWithTheClient) {
  const ClientDiscovery finds{true, "143.0.3650.58"};
  const ClientDiscovery misses{false, "no runtime registered"};
  const auto none = std::nullopt;
  const struct {
    const char* what;
    std::vector<PvReading> readings;
    ClientDiscovery client;
    bool present;
    const char* mentions;
  } cases[] = {
      {"nothing anywhere",
       {{PvPlace::MachineWow6432, none}, {PvPlace::Machine, none}, {PvPlace::User, none}},
       misses,
       false,
       "no runtime version"},
      {"per user",
       {{PvPlace::MachineWow6432, none},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       finds,
       true,
       "HKCU\\Software"},
      {"per machine, 32-bit view",
       {{PvPlace::MachineWow6432, "120.0.1.2"}, {PvPlace::Machine, none}, {PvPlace::User, none}},
       finds,
       true,
       "WOW6432Node"},
      {"per machine, native view",
       {{PvPlace::MachineWow6432, none}, {PvPlace::Machine, "120.0.1.2"}, {PvPlace::User, none}},
       finds,
       true,
       "HKLM\\SOFTWARE"},
      {"uninstalled leaves 0.0.0.0",
       {{PvPlace::MachineWow6432, "0.0.0.0"}, {PvPlace::Machine, none}, {PvPlace::User, "0.0.0.0"}},
       finds,
       false,
       "no runtime version"},
      {"first real version wins over 0.0.0.0",
       {{PvPlace::MachineWow6432, "0.0.0.0"},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       finds,
       true,
       "143.0.3650.58 registered under HKCU"},
      {"registered but the client finds nothing",
       {{PvPlace::MachineWow6432, none},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       misses,
       false,
       "but the client finds no runtime"},
      {"the client finds one that installers cannot see",
       {{PvPlace::MachineWow6432, none}, {PvPlace::Machine, none}, {PvPlace::User, none}},
       finds,
       false,
       "no runtime version"},
  };
  for (const auto& c : cases) {
    const auto presence = decide_runtime_presence(c.readings, c.client);
    EXPECT_EQ(presence.present, c.present) << c.what;
    EXPECT_NE(presence.explanation.find(c.mentions), std::string::npos)
        << c.what << ": " << presence.explanation;
  }
}

TEST(RuntimePresence, PvIsReadInTheThreePlacesInstallersUse) {
  FakeSystem system;
  const std::string key =
      "Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  system.registry.push_back({Hive::local_machine, RegistryView::native, key, "pv", "120.0.1.2"});
  system.registry.push_back({Hive::current_user, RegistryView::wow64_32, key, "pv", "0.0.0.0"});
  const auto readings = read_runtime_pv(system);
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_EQ(readings[0].place, PvPlace::MachineWow6432);
  EXPECT_EQ(readings[0].pv, std::nullopt);
  EXPECT_EQ(readings[1].place, PvPlace::Machine);
  EXPECT_EQ(readings[1].pv, "120.0.1.2");
  EXPECT_EQ(readings[2].place, PvPlace::User);
  EXPECT_EQ(readings[2].pv, "0.0.0.0");
  const std::vector<std::string> expected_reads = {
      "HKLM|32|" + key + "|pv", "HKLM|native|" + key + "|pv", "HKCU|32|" + key + "|pv"};
  EXPECT_EQ(system.registry_reads, expected_reads);
}

// The whole decision over one machine: "pv" as installers read it, and the
// client's own discovery asked as the installed client will ask it.
TEST(RuntimePresence, MachinesAsTheInstallerAndTheClientSeeThem) {
  constexpr const char* kInstallDir = "C:\\Users\\ana\\AppData\\Local\\Programs\\VelmoraAI";
  constexpr const char* kUserFolder =
      "C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\143.0.3650.58";
  const std::string clients =
      "Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  // What the runtime's installer writes per user: the folder the loader reads
  // and the version installers read.
  const auto registered_per_user = [&](FakeSystem& s, const std::string& folder,
                                       const std::string& pv, bool with_library) {
    s.install(Hive::current_user, Channel::stable, folder, with_library);
    s.registry.push_back({Hive::current_user, RegistryView::wow64_32, clients, "pv", pv});
  };
  const std::string policy_library =
      host::loader::client_library_path(std::string(kInstallDir) + "\\runtime", "x64");
  const struct {
    const char* what;
    std::function<void(FakeSystem&)> machine;
    bool present;
    const char* mentions;
  } cases[] = {
      {"registered per user as the runtime's installer does",
       [&](FakeSystem& s) { registered_per_user(s, kUserFolder, "143.0.3650.58", true); }, true,
       "the client finds 143.0.3650.58 in C:\\Users\\ana\\AppData\\Local\\Microsoft"},
      {"pv left behind, no runtime folder registered",
       [&](FakeSystem& s) {
         s.registry.push_back(
             {Hive::current_user, RegistryView::wow64_32, clients, "pv", "143.0.3650.58"});
       },
       false, "but the client finds no runtime: no runtime folder holding EBWebView\\x64"},
      {"registered, its library gone",
       [&](FakeSystem& s) { registered_per_user(s, kUserFolder, "143.0.3650.58", false); }, false,
       "but the client finds no runtime"},
      {"uninstalled: pv 0.0.0.0 beside a leftover folder",
       [&](FakeSystem& s) { registered_per_user(s, kUserFolder, "0.0.0.0", true); }, false,
       "no runtime version registered"},
      {"too old for the client",
       [&](FakeSystem& s) {
         registered_per_user(
             s, "C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\85.0.564.70",
             "85.0.564.70", true);
       },
       false, "version 86.0.616.0 or later"},
      {"per machine, pv in the 32-bit view",
       [&](FakeSystem& s) {
         s.install(Hive::local_machine, Channel::stable,
                   "C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.1.2");
         s.registry.push_back(
             {Hive::local_machine, RegistryView::wow64_32, clients, "pv", "120.0.1.2"});
       },
       true, "WOW6432Node; the client finds 120.0.1.2"},
      {"a policy for the client's executable fixes a folder beside it",
       [&](FakeSystem& s) {
         registered_per_user(s, kUserFolder, "143.0.3650.58", true);
         s.set_policy(Hive::current_user, "BrowserExecutableFolder", "orvix-desktop.exe",
                      "runtime");
         s.files.push_back(policy_library);
         s.product_versions[policy_library] = "142.0.1.1";
       },
       true,
       "the client finds 142.0.1.1 in "
       "C:\\Users\\ana\\AppData\\Local\\Programs\\VelmoraAI\\runtime"},
      {"a policy for the client's executable names an empty folder",
       [&](FakeSystem& s) {
         registered_per_user(s, kUserFolder, "143.0.3650.58", true);
         s.set_policy(Hive::current_user, "BrowserExecutableFolder", "orvix-desktop.exe",
                      "D:\\nothing");
       },
       false, "but the client finds no runtime"},
      {"a policy for another program does not apply to the client",
       [&](FakeSystem& s) {
         registered_per_user(s, kUserFolder, "143.0.3650.58", true);
         s.set_policy(Hive::current_user, "BrowserExecutableFolder", "velmora-setup-helper.exe",
                      "D:\\nothing");
       },
       true, "the client finds 143.0.3650.58"},
      {"a fixed folder inside a browser's installation",
       [&](FakeSystem& s) {
         registered_per_user(s, kUserFolder, "143.0.3650.58", true);
         s.variables["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] =
             "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\143.0.3650.58";
       },
       false, "inside a browser's own installation"},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    c.machine(system);
    const auto presence = decide_runtime_presence(
        read_runtime_pv(system),
        discover_as_client(system, kInstallDir, "orvix-desktop.exe", "x64"));
    EXPECT_EQ(presence.present, c.present) << c.what << ": " << presence.explanation;
    EXPECT_NE(presence.explanation.find(c.mentions), std::string::npos)
        << c.what << ": " << presence.explanation;
  }
}

// The installer's log in Chinese says the same in Chinese, paths and
// versions as they are.
TEST(RuntimePresence, ExplanationInChinese) {
  FakeSystem system;
  const std::string folder =
      "C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\143.0.3650.58";
  system.install(Hive::current_user, Channel::stable, folder);
  const auto zh = Language::SimplifiedChinese;
  const ClientDiscovery found =
      discover_as_client(system, "C:\\Apps\\VelmoraAI", "orvix-desktop.exe", "x64", zh);
  EXPECT_EQ(found.detail, "143.0.3650.58，位于 " + folder);
  const auto presence = decide_runtime_presence({{PvPlace::User, "143.0.3650.58"}}, found, zh);
  EXPECT_EQ(presence.explanation,
            "运行时 143.0.3650.58 登记于 HKCU\\Software；客户端找到 143.0.3650.58，位于 " + folder);
  const ClientDiscovery missing =
      discover_as_client(FakeSystem(), "C:\\Apps\\VelmoraAI", "orvix-desktop.exe", "x64", zh);
  const auto absent = decide_runtime_presence({{PvPlace::User, "143.0.3650.58"}}, missing, zh);
  EXPECT_FALSE(absent.present);
  EXPECT_NE(absent.explanation.find("，但客户端找不到运行时：没有包含 "), std::string::npos)
      << absent.explanation;
  for (const std::string& text : {presence.explanation, absent.explanation}) {
    EXPECT_EQ(text.find("the client"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace orvix::installer
