#include "bridge/dispatch.h"

#include <gtest/gtest.h>

#include "bridge/identifiers.h"
#include "bridge/tests/bridge_fixture.h"

namespace orvix::bridge {
namespace {

using testing::BridgeFixture;
using testing::kTestKey;

using platform::linux_form;
using platform::PlatformForm;
using platform::windows_form;

TEST(LocalOrigin, WindowsFormThreeRules) {
  const std::vector<std::string> schemes = {"velmora", "ipc"};
  const PlatformForm& form = windows_form();
  struct Case {
    std::string_view url;
    bool local;
  };
  const Case cases[] = {
      {"http://velmora.localhost", true},
      {"http://velmora.localhost/index.html?x#y", true},
      {"https://velmora.localhost/", true},  // https form for an https page
      {"HTTP://VELMORA.LOCALHOST/", true},
      {"http://velmora.localhost:8080/", true},
      {"http://ipc.localhost/", true},  // a registered custom scheme's host
      {"https://ipc.localhost/", true},
      {"http://other.localhost/", false},
      {"http://velmora.localhost.evil.example/", false},
      {"http://evil.velmora.localhost/", false},
      {"http://velmora.ai/", false},
      {"https://velmora.ai/", false},
      {"velmora://localhost/", false},
      {"ws://velmora.localhost/", false},
      {"file:///C:/velmora.localhost", false},
      {"about:blank", false},
      {"null", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_local_url(form, c.url, schemes), c.local) << c.url;
    EXPECT_EQ(request_origin(form, c.url, schemes).local, c.local) << c.url;
  }
  EXPECT_FALSE(is_local_url(form, "http://ipc.localhost/", {})) << "only registered schemes count";
  EXPECT_EQ(request_origin(form, "https://velmora.ai", schemes).url, "https://velmora.ai");
}

// WebKitGTK serves the schemes under their own names: a local page is at
// "velmora://localhost", and http(s)://*.localhost is some local web server.
TEST(LocalOrigin, LinuxFormOwnSchemesAtLocalhost) {
  const std::vector<std::string> schemes = {"velmora", "ipc"};
  const PlatformForm& form = linux_form();
  struct Case {
    std::string_view url;
    bool local;
  };
  const Case cases[] = {
      {"velmora://localhost", true},
      {"velmora://localhost/", true},
      {"velmora://localhost/index.html?x#y", true},
      {"VELMORA://LOCALHOST/", true},
      {"velmora://localhost:8080/", true},
      {"ipc://localhost/", true},  // a registered custom scheme
      {"ipc://localhost/plugin%3Aopener%7Copen_url", true},
      {"other://localhost/", false},
      {"velmora://localhost.evil.example/", false},
      {"velmora://evil.localhost/", false},
      {"velmora://app/", false},
      {"velmora:/localhost/", false},
      {"velmora:localhost", false},
      {"http://velmora.localhost", false},  // the Windows form: not the shell here
      {"https://velmora.localhost/", false},
      {"http://ipc.localhost/", false},
      {"http://localhost/", false},
      {"https://localhost/", false},
      {"https://velmora.ai/", false},
      {"https://velmora.ai/?next=//localhost", false},
      {"file:///localhost", false},
      {"file://localhost/x", false},
      {"about:blank", false},
      {"null", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_local_url(form, c.url, schemes), c.local) << c.url;
    EXPECT_EQ(request_origin(form, c.url, schemes).local, c.local) << c.url;
  }
  EXPECT_FALSE(is_local_url(form, "ipc://localhost/", {})) << "only registered schemes count";
  EXPECT_TRUE(is_local_url(form, "velmora://localhost/", {})) << "the application origin always";
  EXPECT_EQ(request_origin(form, "https://velmora.ai", schemes).url, "https://velmora.ai");
}

// Without a form no page is local: every command is refused as from a remote page.
TEST(LocalOrigin, UnsetFormCountsEveryPageAsRemote) {
  BridgeFixture f;
  f.services.platform = nullptr;
  InvokeRequest request;
  request.cmd = "greet";
  request.url = std::string(testing::kLocalPage);
  request.invoke_key = std::string(kTestKey);
  std::optional<InvokeResponse> answer;
  dispatch(f.services, f.webview, std::move(request), [&answer](InvokeResponse a) { answer = a; });
  ASSERT_TRUE(answer);
  EXPECT_EQ(nlohmann::json::parse(answer->data), "Command greet not allowed by ACL");
}

TEST(PluginCommandSplit, Table) {
  struct Case {
    std::string_view cmd;
    bool plugin;
    std::string_view name, command;
  };
  const Case cases[] = {
      {"plugin:opener|open_url", true, "opener", "open_url"},
      {"plugin:stream|fetch", true, "stream", "fetch"},
      {"plugin:opener", true, "opener", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:|", true, "", ""},
      {"greet", false, "", ""},
      {"Plugin:opener|open_url", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto split = split_plugin_command(c.cmd);
    ASSERT_EQ(split.has_value(), c.plugin) << c.cmd;
    if (split) {
      EXPECT_EQ(split->plugin, c.name) << c.cmd;
      EXPECT_EQ(split->command, c.command) << c.cmd;
    }
  }
}

TEST(KeyMismatchLine, WithholdsTheKeyAndEscapesTheReceivedValue) {
  struct Case {
    std::string_view received;
    std::string line;
  };
  const std::string prefix = std::string(kInvokeKeyField) + " expected [withheld] but received ";
  const std::string long_key(100, 'k');
  const Case cases[] = {
      {"wrong-key", prefix + "wrong-key"},
      {"", prefix},
      {"x\nERROR forged line", prefix + "x\\x0AERROR forged line"},
      {"a\r\x1B[2Jb\\", prefix + "a\\x0D\\x1B[2Jb\\\\"},
      {"\xE2\x80\xA8", prefix + "\\xE2\\x80\\xA8"},
      {long_key, prefix + std::string(64, 'k') + "... (100 bytes)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_mismatch_line(c.received), c.line);
  }
}

struct Outcome {
  int answers = 0;
  InvokeResponse last;
};

Outcome run(BridgeFixture& f, std::string cmd, std::string url, std::string key,
            HttpHeaders headers = {}) {
  InvokeRequest request;
  request.cmd = std::move(cmd);
  request.url = std::move(url);
  request.invoke_key = std::move(key);
  request.headers = std::move(headers);
  request.body = nlohmann::json::object();
  Outcome outcome;
  dispatch(f.services, f.webview, std::move(request), [&outcome](InvokeResponse answer) {
    ++outcome.answers;
    outcome.last = std::move(answer);
  });
  return outcome;
}

// The outcome table of this program, in both platform forms: every command a
// page can name is refused.
class DispatchOutcome : public ::testing::TestWithParam<const PlatformForm*> {};

TEST_P(DispatchOutcome, InThisProgram) {
  const PlatformForm& form = *GetParam();
  const std::string key(kTestKey);
  const std::string remote(testing::kRemotePage), local(testing::local_page(form));
  // The other form's boot page is a remote page here.
  const std::string other_local(
      testing::local_page(&form == &windows_form() ? linux_form() : windows_form()));
  const HttpHeaders channel7{{std::string(kChannelIdHeader), "7"}};
  const HttpHeaders channel_bad{{std::string(kChannelIdHeader), "seven"}};
  struct Case {
    const char* name;
    std::string cmd, url, key;
    HttpHeaders headers;
    std::optional<std::string> error;  // nothing: no answer at all
  };
  const Case cases[] = {
      {"remote, opener command",
       "plugin:opener|open_url",
       remote,
       key,
       {},
       "Command plugin:opener|open_url not allowed by ACL"},
      {"remote, application command", "greet", remote, key, {}, "Command greet not allowed by ACL"},
      {"remote, drag command",
       "plugin:window|start_dragging",
       remote,
       key,
       {},
       "Command plugin:window|start_dragging not allowed by ACL"},
      {"local, opener command",
       "plugin:opener|open_url",
       local,
       key,
       {},
       "Command plugin:opener|open_url not allowed by ACL"},
      {"local, unknown plug-in",
       "plugin:nothing",
       local,
       key,
       {},
       "Command plugin:nothing not allowed by ACL"},
      {"local, application command", "greet", local, key, {}, "Command greet not found"},
      {"local, empty command", "", local, key, {}, "Command  not found"},
      {"custom-scheme page, application command",
       "greet",
       platform::scheme_origin(form, "ipc", false),
       key,
       {},
       "Command greet not found"},
      {"other form's local page, application command",
       "greet",
       other_local,
       key,
       {},
       "Command greet not allowed by ACL"},
      {"remote, channel fetch without id",
       "plugin:stream|fetch",
       remote,
       key,
       {},
       "missing channel id header"},
      {"local, channel fetch without id",
       "plugin:stream|fetch",
       local,
       key,
       {},
       "missing channel id header"},
      {"remote, channel fetch with non-numeric id", "plugin:stream|fetch", remote, key, channel_bad,
       "missing channel id header"},
      {"remote, channel fetch with id", "plugin:stream|fetch", remote, key, channel7,
       "data not found"},
      {"local, channel fetch with id", "plugin:stream|fetch", local, key, channel7,
       "data not found"},
      {"remote, other stream command", "plugin:stream|fetch|x", remote, key, channel7,
       "Command plugin:stream|fetch|x not allowed by ACL"},
      {"remote, wrong key", "plugin:opener|open_url", remote, "wrong", {}, std::nullopt},
      {"local, wrong key", "greet", local, "wrong", {}, std::nullopt},
      {"channel fetch, wrong key", "plugin:stream|fetch", local, "wrong", channel7, std::nullopt},
      {"key with different case", "greet", local, "RJ^8y/3vB.n!Qm-2kZ@p", {}, std::nullopt},
      {"empty key", "greet", local, "", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    BridgeFixture f(form);
    const Outcome outcome = run(f, c.cmd, c.url, c.key, c.headers);
    if (!c.error) {
      EXPECT_EQ(outcome.answers, 0) << c.name;
      ASSERT_EQ(f.error_lines.size(), 1u) << c.name;
      EXPECT_EQ(f.error_lines[0], key_mismatch_line(c.key)) << c.name;
      EXPECT_EQ(f.error_lines[0].find(kTestKey), std::string::npos) << c.name;
      continue;
    }
    EXPECT_TRUE(f.error_lines.empty()) << c.name;
    ASSERT_EQ(outcome.answers, 1) << c.name;
    EXPECT_EQ(outcome.last.kind, InvokeResponse::Kind::kError) << c.name;
    EXPECT_EQ(nlohmann::json::parse(outcome.last.data), *c.error) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, DispatchOutcome,
                         ::testing::Values(&windows_form(), &linux_form()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(Dispatch, ChannelFetchHandsOverQueuedDataOnce) {
  BridgeFixture f;
  f.queue.put(7, InvokeResponse::raw("\x01\x02"));
  const HttpHeaders headers{{std::string(kChannelIdHeader), "7"}};
  const Outcome first =
      run(f, "plugin:stream|fetch", "https://velmora.ai", std::string(kTestKey), headers);
  EXPECT_EQ(first.last, InvokeResponse::raw("\x01\x02"));
  const Outcome second =
      run(f, "plugin:stream|fetch", "https://velmora.ai", std::string(kTestKey), headers);
  EXPECT_EQ(nlohmann::json::parse(second.last.data), "data not found");
}

TEST(Dispatch, GrantedPluginCommandWithoutHandlerIsNotFound) {
  BridgeFixture f;
  PermissionTable table;
  table.allowed_commands["plugin:opener|open_url"] = {{{true, {}}, {"main"}, {}, std::nullopt}};
  const PermissionAuthority authority(compiled_manifests(), std::move(table));
  f.services.permissions = &authority;
  const Outcome outcome =
      run(f, "plugin:opener|open_url", std::string(testing::kLocalPage), std::string(kTestKey));
  EXPECT_EQ(nlohmann::json::parse(outcome.last.data), "Command open_url not found");
}

TEST(Dispatch, ApplicationManifestPutsLocalApplicationCommandsUnderTheCheck) {
  BridgeFixture f;
  const PermissionAuthority authority(compiled_manifests(), {}, /*has_app_manifest=*/true);
  f.services.permissions = &authority;
  const Outcome outcome = run(f, "greet", std::string(testing::kLocalPage), std::string(kTestKey));
  EXPECT_EQ(nlohmann::json::parse(outcome.last.data), "Command greet not allowed by ACL");
}

}  // namespace
}  // namespace orvix::bridge
