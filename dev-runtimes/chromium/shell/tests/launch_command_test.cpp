#include "dev-runtimes/chromium/shell/launch_command.h"

#include <gtest/gtest.h>

namespace orvix::chromium::shell {
namespace {

// Every argument must come back unchanged through the Windows rules, which
// is how Wine splits the command line it hands a Linux program.
TEST(WindowsCommandLine, ArgumentsSurviveTheWindowsSplit) {
  const std::vector<std::vector<std::string>> cases = {
      {"plain", "--flag=value"},
      {"with space", "two  spaces", "\ttab"},
      {"", "empty before", ""},
      {"quote\"inside", "\"", "\"\""},
      {"back\\slash", "trailing\\", "trailing two\\\\", "\\\"", "a\\\\\"b"},
      {"/tmp/user data/EBWebView", "--user-data-dir=/home/a b/c\\d"},
      {"--host-resolver-rules=MAP velmora.ai 127.0.0.1:8443", "ünïcode 中文"},
  };
  for (const auto& arguments : cases) {
    // The first token is the program, which the split treats specially.
    std::vector<std::string> with_program{"Z:\\bin\\bash"};
    with_program.insert(with_program.end(), arguments.begin(), arguments.end());
    const std::string line = windows_command_line(with_program);
    EXPECT_EQ(split_command_line(line), with_program) << line;
  }
}

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "abc"},     {"a\\b", "a\\b"},       {"", "\"\""},
      {"a b", "\"a b\""}, {"a\"b", "\"a\\\"b\""}, {"a b\\", "\"a b\\\\\""},
  };
  for (const auto& [argument, quoted] : cases) {
    EXPECT_EQ(quote_windows_argument(argument), quoted) << argument;
  }
}

TEST(LauncherCommand, LaunchesTheScriptWithItsFieldsInOrder) {
  LauncherCommand command;
  command.script = "/opt/runtime/chromium-launcher.sh";
  command.lifeline_port = 40123;
  command.token = "f00d";
  command.user_data_folder =
      "/root/.wine/drive_c/users/root/AppData/Local/com.orvix.desktop/EBWebView";
  command.chromium_arguments = {"/usr/lib/chromium/chromium", "--headless", "--lang=en-US"};
  const auto split = split_command_line(launcher_command_line(command));
  const std::vector<std::string> expected{"Z:\\bin\\bash",
                                          command.script,
                                          "40123",
                                          "f00d",
                                          command.user_data_folder,
                                          "/usr/lib/chromium/chromium",
                                          "--headless",
                                          "--lang=en-US"};
  EXPECT_EQ(split, expected);
}

TEST(LauncherReport, ParsesEachReportAndRejectsTheRest) {
  auto hello = parse_launcher_line("hello 0a1b2c");
  ASSERT_TRUE(hello) << hello.error();
  EXPECT_EQ(std::get<LauncherGreeting>(*hello).token, "0a1b2c");

  // The endpoint as the launcher copies it from DevToolsActivePort.
  auto endpoint =
      parse_launcher_line("devtools 37639 /devtools/browser/fd4e5706-55ad-426b-bcec-d65c0da020ed");
  ASSERT_TRUE(endpoint) << endpoint.error();
  EXPECT_EQ(std::get<DevToolsEndpoint>(*endpoint).port, 37639);
  EXPECT_EQ(std::get<DevToolsEndpoint>(*endpoint).path,
            "/devtools/browser/fd4e5706-55ad-426b-bcec-d65c0da020ed");

  auto exited = parse_launcher_line("exited 127");
  ASSERT_TRUE(exited) << exited.error();
  EXPECT_EQ(std::get<LauncherExited>(*exited).status, 127);

  for (const char* bad :
       {"", "hello", "exited", "exited x", "exited 1 2", "devtools",
        "devtools 0 /devtools/browser/x", "devtools 70000 /devtools/browser/x",
        "devtools 9222 /json", "devtools 9222", "devtools 9222 /devtools/browser/", "bye now"}) {
    EXPECT_FALSE(parse_launcher_line(bad)) << bad;
  }
}

TEST(LineReader, JoinsLinesAcrossReadsAndBoundsTheirLength) {
  LineReader reader;
  auto first = reader.feed("hello ab");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->empty());
  auto second = reader.feed("c\r\ndevtools 1 /devtools/browser/x\nexit");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (std::vector<std::string>{"hello abc", "devtools 1 /devtools/browser/x"}));
  auto third = reader.feed("ed 0\n");
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, (std::vector<std::string>{"exited 0"}));

  LineReader flooded;
  EXPECT_FALSE(flooded.feed(std::string(LineReader::kMaxLine + 1, 'x')));
  LineReader long_line;
  EXPECT_FALSE(long_line.feed(std::string(LineReader::kMaxLine + 1, 'x') + "\n"));
}

}  // namespace
}  // namespace orvix::chromium::shell
