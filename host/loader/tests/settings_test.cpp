#include "host/loader/settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/loader/tests/fake_system.h"

namespace orvix::host::loader {
namespace {

using testing::FakeSystem;
using testing::kProcess;

constexpr const char* kFolderPolicy = "BrowserExecutableFolder";
constexpr const char* kVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
constexpr const char* kOlderKey =
    "Software\\Policies\\Microsoft\\EmbeddedBrowserWebView\\LoaderOverride\\";

void older_policy(FakeSystem& system, Hive hive, const std::string& application,
                  const std::string& data) {
  system.registry.push_back(
      {hive, RegistryView::native, kOlderKey + application, kFolderPolicy, data});
}

TEST(LoaderSettings, EachSettingHasItsVariableAndPolicyName) {
  struct Case {
    Setting setting;
    const char* variable;
    const char* policy;
  };
  const Case cases[] = {
      {Setting::browser_executable_folder, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
       "BrowserExecutableFolder"},
      {Setting::user_data_folder, "WEBVIEW2_USER_DATA_FOLDER", "UserDataFolder"},
      {Setting::release_channel_preference, "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
       "ReleaseChannelPreference"},
      {Setting::release_channels, "WEBVIEW2_RELEASE_CHANNELS", "ReleaseChannels"},
      {Setting::channel_search_kind, "WEBVIEW2_CHANNEL_SEARCH_KIND", "ChannelSearchKind"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_of(c.setting).variable, c.variable);
    EXPECT_EQ(names_of(c.setting).policy, c.policy);
  }
}

// Each case fills the sources of one setting; the first hit wins.
TEST(LoaderSettings, FirstSourceWinsInOrder) {
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> fill;
    std::optional<std::string> expected;
  };
  const std::string aumid = "Orvix.VelmoraAI";
  const Case cases[] = {
      {"nothing set", [](FakeSystem&) {}, std::nullopt},
      {"environment beats policy",
       [](FakeSystem& s) {
         s.variables[kVariable] = "env";
         s.set_policy(Hive::local_machine, kFolderPolicy, "*", "machine");
       },
       "env"},
      {"an empty variable is unset",
       [](FakeSystem& s) {
         s.variables[kVariable] = "";
         s.set_policy(Hive::current_user, kFolderPolicy, "*", "user");
       },
       "user"},
      {"machine policy beats user policy",
       [](FakeSystem& s) {
         s.set_policy(Hive::current_user, kFolderPolicy, "orvix-desktop.exe", "user");
         s.set_policy(Hive::local_machine, kFolderPolicy, "*", "machine");
       },
       "machine"},
      {"policy by executable name",
       [](FakeSystem& s) {
         s.set_policy(Hive::current_user, kFolderPolicy, "orvix-desktop.exe", "exe");
       },
       "exe"},
      {"executable name beats *",
       [](FakeSystem& s) {
         s.set_policy(Hive::local_machine, kFolderPolicy, "*", "any");
         s.set_policy(Hive::local_machine, kFolderPolicy, "orvix-desktop.exe", "exe");
       },
       "exe"},
      {"policy by *",
       [](FakeSystem& s) { s.set_policy(Hive::current_user, kFolderPolicy, "*", "any"); }, "any"},
      {"value names are case-insensitive",
       [](FakeSystem& s) {
         s.set_policy(Hive::local_machine, kFolderPolicy, "ORVIX-DESKTOP.EXE", "upper");
       },
       "upper"},
      {"another program's value is not ours",
       [](FakeSystem& s) {
         s.set_policy(Hive::local_machine, kFolderPolicy, "other.exe", "other");
       },
       std::nullopt},
      {"the older layout after the policy",
       [](FakeSystem& s) {
         older_policy(s, Hive::local_machine, "*", "older");
         s.set_policy(Hive::current_user, kFolderPolicy, "*", "policy");
       },
       "policy"},
      {"the older layout alone",
       [](FakeSystem& s) { older_policy(s, Hive::current_user, "orvix-desktop.exe", "older"); },
       "older"},
      {"the older layout, machine before user",
       [](FakeSystem& s) {
         older_policy(s, Hive::current_user, "orvix-desktop.exe", "user");
         older_policy(s, Hive::local_machine, "*", "machine");
       },
       "machine"},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    c.fill(system);
    EXPECT_EQ(read_setting(system, kProcess, Setting::browser_executable_folder), c.expected)
        << c.name;
  }
}

TEST(LoaderSettings, TheApplicationUserModelIdComesFirst) {
  FakeSystem system;
  system.set_policy(Hive::local_machine, kFolderPolicy, "orvix-desktop.exe", "exe");
  system.set_policy(Hive::local_machine, kFolderPolicy, "Orvix.VelmoraAI", "aumid");
  ProcessIdentity packaged = kProcess;
  packaged.app_user_model_id = "Orvix.VelmoraAI";
  EXPECT_EQ(read_setting(system, packaged, Setting::browser_executable_folder), "aumid");
  EXPECT_EQ(read_setting(system, kProcess, Setting::browser_executable_folder), "exe");
}

TEST(LoaderSettings, PoliciesAreReadInTheProcessView) {
  FakeSystem system;
  (void)read_setting(system, kProcess, Setting::user_data_folder);
  ASSERT_FALSE(system.registry_reads.empty());
  for (const std::string& read : system.registry_reads) {
    EXPECT_NE(read.find("|native|"), std::string::npos) << read;
  }
  EXPECT_EQ(system.registry_reads.front(),
            "HKLM|native|Software\\Policies\\Microsoft\\Edge\\WebView2\\UserDataFolder|"
            "orvix-desktop.exe");
}

TEST(LoaderSettings, ReleaseChannelLists) {
  struct Case {
    const char* text;
    std::optional<ChannelMask> expected;
  };
  const Case cases[] = {
      {"0", bit_of(Channel::stable)},
      {"0,2", bit_of(Channel::stable) | bit_of(Channel::dev)},
      {"2,0", bit_of(Channel::stable) | bit_of(Channel::dev)},
      {" 1 , 3 ", bit_of(Channel::beta) | bit_of(Channel::canary)},
      {"0,1,2,3", kAllChannels & ~bit_of(Channel::internal)},
      {"", std::nullopt},
      // Entries outside 0 to 3 count as stable, the internal channel's 4 too.
      {"4", bit_of(Channel::stable)},
      {"1,9,x", bit_of(Channel::beta) | bit_of(Channel::stable)},
      {"3,", bit_of(Channel::canary) | bit_of(Channel::stable)},
      {"5", bit_of(Channel::stable)},
      {"10", bit_of(Channel::stable)},
      {"-1", bit_of(Channel::stable)},
      {",,", bit_of(Channel::stable)},
      {"beta", bit_of(Channel::stable)},
      {" ", bit_of(Channel::stable)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_release_channels(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(LoaderSettings, SettingsReplaceTheCallersValues) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    CallerArguments caller;
    std::optional<std::string> browser_folder;
    std::optional<std::string> user_data_folder;
  };
  const Case cases[] = {
      {"arguments when nothing is set", {}, {"rt", "C:\\profile"}, "rt", "C:\\profile"},
      {"empty arguments are none", {}, {"", ""}, std::nullopt, std::nullopt},
      {"environment beats the arguments",
       {{"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "D:\\rt"}, {"WEBVIEW2_USER_DATA_FOLDER", "D:\\p"}},
       {"rt", "C:\\profile"},
       "D:\\rt",
       "D:\\p"},
      {"one setting leaves the other argument",
       {{"WEBVIEW2_USER_DATA_FOLDER", "D:\\p"}},
       {"rt", "C:\\profile"},
       "rt",
       "D:\\p"},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    system.variables = c.variables;
    const LoaderSettings settings = resolve_settings(system, kProcess, c.caller);
    EXPECT_EQ(settings.browser_folder, c.browser_folder) << c.name;
    EXPECT_EQ(settings.user_data_folder, c.user_data_folder) << c.name;
  }
}

TEST(LoaderSettings, PolicyBeatsTheArgument) {
  FakeSystem system;
  system.set_policy(Hive::current_user, "UserDataFolder", "orvix-desktop.exe", "E:\\policy");
  EXPECT_EQ(resolve_settings(system, kProcess, {std::nullopt, "C:\\profile"}).user_data_folder,
            "E:\\policy");
}

// One profile folder for every application would mix their data, so "*"
// names no user data folder, in either layout; it still applies elsewhere.
TEST(LoaderSettings, TheWildcardDoesNotNameAUserDataFolder) {
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> fill;
    std::optional<std::string> user_data_folder;
    std::optional<std::string> browser_folder;
  };
  const Case cases[] = {
      {"* for both settings",
       [](FakeSystem& s) {
         s.set_policy(Hive::local_machine, "UserDataFolder", "*", "E:\\shared");
         s.set_policy(Hive::local_machine, kFolderPolicy, "*", "E:\\rt");
       },
       "C:\\profile", "E:\\rt"},
      {"* in the older layout",
       [](FakeSystem& s) {
         s.registry.push_back({Hive::current_user, RegistryView::native,
                               kOlderKey + std::string("*"), "UserDataFolder", "E:\\shared"});
       },
       "C:\\profile", std::nullopt},
      {"the executable's own value still applies",
       [](FakeSystem& s) {
         s.set_policy(Hive::local_machine, "UserDataFolder", "*", "E:\\shared");
         s.set_policy(Hive::current_user, "UserDataFolder", "orvix-desktop.exe", "E:\\own");
       },
       "E:\\own", std::nullopt},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    c.fill(system);
    const LoaderSettings settings =
        resolve_settings(system, kProcess, {std::nullopt, "C:\\profile"});
    EXPECT_EQ(settings.user_data_folder, c.user_data_folder) << c.name;
    EXPECT_EQ(settings.browser_folder, c.browser_folder) << c.name;
  }
}

// An elevated process takes only machine policy: a standard user's
// environment and HKCU policies must not choose what an administrator's
// process loads or where it keeps its profile.
TEST(LoaderSettings, AnElevatedProcessReadsOnlyMachinePolicy) {
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> fill;
    std::optional<std::string> not_elevated;
    std::optional<std::string> elevated;
  };
  const Case cases[] = {
      {"environment", [](FakeSystem& s) { s.variables[kVariable] = "D:\\env"; }, "D:\\env",
       std::nullopt},
      {"user policy",
       [](FakeSystem& s) {
         s.set_policy(Hive::current_user, kFolderPolicy, "orvix-desktop.exe", "D:\\user");
       },
       "D:\\user", std::nullopt},
      {"user policy in the older layout",
       [](FakeSystem& s) { older_policy(s, Hive::current_user, "*", "D:\\older"); }, "D:\\older",
       std::nullopt},
      {"machine policy under the environment",
       [](FakeSystem& s) {
         s.variables[kVariable] = "D:\\env";
         s.set_policy(Hive::current_user, kFolderPolicy, "*", "D:\\user");
         s.set_policy(Hive::local_machine, kFolderPolicy, "*", "D:\\machine");
       },
       "D:\\env", "D:\\machine"},
      {"machine policy in the older layout",
       [](FakeSystem& s) { older_policy(s, Hive::local_machine, "orvix-desktop.exe", "D:\\m"); },
       "D:\\m", "D:\\m"},
  };
  ProcessIdentity elevated = kProcess;
  elevated.elevated = true;
  for (const auto& c : cases) {
    FakeSystem system;
    c.fill(system);
    EXPECT_EQ(read_setting(system, kProcess, Setting::browser_executable_folder), c.not_elevated)
        << c.name;
    EXPECT_EQ(read_setting(system, elevated, Setting::browser_executable_folder), c.elevated)
        << c.name;
  }
  // Every setting, not only the folder; nothing read from HKCU at all.
  FakeSystem system;
  system.variables = {{"WEBVIEW2_USER_DATA_FOLDER", "D:\\p"},
                      {"WEBVIEW2_RELEASE_CHANNELS", "3"},
                      {"WEBVIEW2_CHANNEL_SEARCH_KIND", "1"}};
  const LoaderSettings settings = resolve_settings(system, elevated, {std::nullopt, "C:\\profile"});
  EXPECT_EQ(settings.user_data_folder, "C:\\profile");
  EXPECT_EQ(settings.channels, kAllChannels);
  EXPECT_FALSE(settings.least_stable_first);
  for (const std::string& read : system.registry_reads) {
    EXPECT_EQ(read.rfind("HKLM|", 0), 0u) << read;
  }
}

TEST(LoaderSettings, ChannelOrder) {
  using C = Channel;
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    CallerArguments caller;
    std::vector<Channel> expected;
  };
  const std::vector<Channel> forward = {C::stable, C::beta, C::dev, C::canary, C::internal};
  const std::vector<Channel> reverse = {C::internal, C::canary, C::dev, C::beta, C::stable};
  CallerArguments least_stable;
  least_stable.least_stable_first = true;
  CallerArguments beta_and_canary;
  beta_and_canary.release_channels = bit_of(C::beta) | bit_of(C::canary);
  const Case cases[] = {
      {"default", {}, {}, forward},
      {"preference 1 reverses", {{"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "1"}}, {}, reverse},
      {"preference 0 keeps", {{"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "0"}}, {}, forward},
      {"search kind 1 reverses", {{"WEBVIEW2_CHANNEL_SEARCH_KIND", "1"}}, {}, reverse},
      {"search kind beats preference",
       {{"WEBVIEW2_CHANNEL_SEARCH_KIND", "0"}, {"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "1"}},
       {},
       forward},
      {"the caller's search kind", {}, least_stable, reverse},
      {"a setting replaces the caller's search kind",
       {{"WEBVIEW2_CHANNEL_SEARCH_KIND", "0"}},
       least_stable,
       forward},
      {"release channels restrict",
       {{"WEBVIEW2_RELEASE_CHANNELS", "2,0"}},
       {},
       {C::stable, C::dev}},
      {"restricted and reversed",
       {{"WEBVIEW2_RELEASE_CHANNELS", "0,2"}, {"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "1"}},
       {},
       {C::dev, C::stable}},
      {"the caller's channels", {}, beta_and_canary, {C::beta, C::canary}},
      {"a setting replaces the caller's channels",
       {{"WEBVIEW2_RELEASE_CHANNELS", "2"}},
       beta_and_canary,
       {C::dev}},
      {"an invalid entry is stable", {{"WEBVIEW2_RELEASE_CHANNELS", "7"}}, {}, {C::stable}},
      {"an invalid entry among others",
       {{"WEBVIEW2_RELEASE_CHANNELS", "3,internal"}, {"WEBVIEW2_CHANNEL_SEARCH_KIND", "1"}},
       {},
       {C::canary, C::stable}},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    system.variables = c.variables;
    EXPECT_EQ(channel_order(resolve_settings(system, kProcess, c.caller)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvix::host::loader
