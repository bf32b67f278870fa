#include "dev-runtimes/chromium/core/launch_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvix::chromium {
namespace {

using Args = std::vector<std::string>;

// The arguments after our own fixed part.
Args tail_after_own(const Args& args) {
  auto own_end = std::find(args.begin(), args.end(), "--disable-popup-blocking");
  return Args(own_end + 1, args.end());
}

TEST(LaunchPlan, OwnSwitchesComeFirst) {
  LaunchOptions options;
  options.user_data_folder =
      "/home/u/.wine/drive_c/users/u/AppData/Local/com.orvix.desktop/EBWebView";
  options.language = "de-DE";
  options.no_sandbox = true;
  const Args args = chromium_arguments(options);
  const Args expected = {"/usr/lib/chromium/chromium",
                         "--headless",
                         "--remote-debugging-address=127.0.0.1",
                         "--remote-debugging-port=0",
                         "--user-data-dir=" + options.user_data_folder,
                         "--no-sandbox",
                         "--disable-gpu",
                         "--disable-quic",
                         "--no-first-run",
                         "--no-default-browser-check",
                         "--disable-background-networking",
                         "--disable-component-update",
                         "--disable-sync",
                         "--disable-popup-blocking",
                         "--lang=de-DE"};
  EXPECT_EQ(args, expected);
}

TEST(LaunchPlan, AdditionalArgumentsFollowWithTheEnvironmentsAppended) {
  struct Case {
    std::string options;
    std::optional<std::string> environment;
    Args tail;
  };
  const Case cases[] = {
      // The client's own string, exactly as the host builds it.
      {"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
       "--autoplay-policy=no-user-gesture-required",
       std::nullopt,
       {"--autoplay-policy=no-user-gesture-required",
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"}},
      {"--autoplay-policy=x",
       "--host-resolver-rules=\"MAP velmora.ai 127.0.0.1:8443\"",
       {"--autoplay-policy=x", "--host-resolver-rules=MAP velmora.ai 127.0.0.1:8443"}},
      // Features merge into one switch each; a disabled one leaves the list.
      {"--enable-features=A,B --disable-features=C",
       "--enable-features=C,D --disable-features=B",
       {"--enable-features=A,D", "--disable-features=C,B"}},
      // The runtime owns the profile, the DevTools endpoint and the mode.
      {"--user-data-dir=/elsewhere --remote-debugging-port=9222 --headless=old "
       "-remote-debugging-pipe",
       "--REMOTE-DEBUGGING-ADDRESS=0.0.0.0 --lang=fr",
       {"--lang=fr"}},
      // Plain words would open pages of their own.
      {"https://example.com/ --mute-audio", std::nullopt, {"--mute-audio"}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    LaunchOptions options;
    options.user_data_folder = "/p";
    options.additional_arguments = c.options;
    options.environment_arguments = c.environment;
    EXPECT_EQ(tail_after_own(chromium_arguments(options)), c.tail) << c.options;
  }
}

TEST(LaunchPlan, CommandLineSplitsAsWindowsDoes) {
  const std::pair<const char*, Args> cases[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"  a  ", {"a"}},
      {"\"a b\" c", {"a b", "c"}},
      {"--x=\"1 2\"", {"--x=1 2"}},
      {"a\\b", {"a\\b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"", {""}},
      {"", {}},
  };
  for (const auto& [text, args] : cases) EXPECT_EQ(split_command_line(text), args) << text;
}

TEST(LaunchPlan, UserDataFolderAndPortFileKeepTheProfilesSeparator) {
  EXPECT_EQ(chromium_user_data_folder("C:\\Users\\u\\AppData\\Local\\com.orvix.desktop"),
            "C:\\Users\\u\\AppData\\Local\\com.orvix.desktop\\EBWebView");
  EXPECT_EQ(chromium_user_data_folder("/home/u/profile/"), "/home/u/profile/EBWebView");
  EXPECT_EQ(devtools_active_port_file("/home/u/profile/EBWebView"),
            "/home/u/profile/EBWebView/DevToolsActivePort");
}

TEST(LaunchPlan, DevToolsActivePortIsReadOrRefused) {
  // As Chromium writes it.
  auto endpoint =
      parse_devtools_active_port("41713\n/devtools/browser/b8e62a7a-e2b1-487c-a3c6-7fe75963af30");
  ASSERT_TRUE(endpoint.ok()) << endpoint.error();
  EXPECT_EQ(endpoint->port, 41713);
  EXPECT_EQ(endpoint->path, "/devtools/browser/b8e62a7a-e2b1-487c-a3c6-7fe75963af30");
  EXPECT_EQ(browser_websocket_url(*endpoint),
            "ws://127.0.0.1:41713/devtools/browser/b8e62a7a-e2b1-487c-a3c6-7fe75963af30");
  EXPECT_TRUE(parse_devtools_active_port("9222\r\n/devtools/browser/x\r\n").ok());
  for (const char* text :
       {"", "41713", "41713\n", "0\n/devtools/browser/x", "70000\n/devtools/browser/x",
        "12a\n/devtools/browser/x", "1\n/devtools/page/x", "1\n/devtools/browser/",
        "1\n/devtools/browser/x y", "1\n/devtools/browser/x\rGET"}) {
    EXPECT_FALSE(parse_devtools_active_port(text).ok()) << text;
  }
}

}  // namespace
}  // namespace orvix::chromium
