// The launcher script as the DLL meets it: a loopback listener plays the
// DLL's end of the lifeline and reads the reports with the DLL's own parser;
// stand-in browsers (small shell scripts) play Chromium.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dev-runtimes/chromium/shell/launch_command.h"

namespace orvix::chromium::shell {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Generous: the script's own steps take milliseconds.
constexpr int kPatienceMs = 30'000;

class LauncherScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/launcher-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener_, 1), 0);
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }

  void TearDown() override {
    if (connection_ >= 0) close(connection_);
    close(listener_);
    if (launcher_ > 0) {
      kill(launcher_, SIGKILL);
      waitpid(launcher_, nullptr, 0);
    }
    // Whatever a failed case left of its stand-in browser.
    for (pid_t pid : group_pids()) kill(pid, SIGKILL);
    fs::remove_all(folder_);
  }

  // A stand-in browser: `body` runs as a bash script.
  std::string browser(const std::string& body) {
    const std::string path = folder_ + "/browser.sh";
    std::ofstream(path) << "#!/bin/bash\n" << body;
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  void start(const std::string& browser_path) {
    launcher_ = fork();
    if (launcher_ == 0) {
      const std::string port = std::to_string(port_);
      const std::string user_data = folder_ + "/udd";
      execl("/bin/bash", "bash", ORVIX_LAUNCHER_SCRIPT, port.c_str(), "t0ken", user_data.c_str(),
            browser_path.c_str(), "--user-data-dir", user_data.c_str(), nullptr);
      _exit(127);
    }
    pollfd waiting{listener_, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, kPatienceMs), 1) << "the launcher never connected";
    connection_ = accept(listener_, nullptr, nullptr);
    ASSERT_GE(connection_, 0);
  }

  // The next report, parsed as the DLL parses it.
  Result<LauncherReport> next_report() {
    while (lines_.empty()) {
      pollfd readable{connection_, POLLIN, 0};
      if (poll(&readable, 1, kPatienceMs) != 1) return Error{"no report in time"};
      char chunk[256];
      const ssize_t n = read(connection_, chunk, sizeof(chunk));
      if (n <= 0) return Error{"the launcher ended"};
      auto lines = reader_.feed(std::string_view(chunk, n));
      if (!lines) return Error{lines.error()};
      lines_.insert(lines_.end(), lines->begin(), lines->end());
    }
    std::string line = lines_.front();
    lines_.erase(lines_.begin());
    return parse_launcher_line(line);
  }

  // Processes whose command line names this case's folder. Processes come and
  // go while /proc is read: one that ended meanwhile is simply not listed.
  std::vector<pid_t> group_pids() {
    std::vector<pid_t> pids;
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const pid_t pid = std::stoi(name);
      if (pid != launcher_ &&
          command_line(pid).find(folder_ + "/browser.sh") != std::string::npos) {
        pids.push_back(pid);
      }
    }
    return pids;
  }

  static std::string command_line(pid_t pid) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/cmdline").c_str(), O_RDONLY);
    if (fd < 0) return {};
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof(chunk))) > 0;) text.append(chunk, n);
    close(fd);
    return text;
  }

  bool browser_gone() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (group_pids().empty()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::string folder_;
  int listener_ = -1;
  int connection_ = -1;
  uint16_t port_ = 0;
  pid_t launcher_ = -1;
  LineReader reader_;
  std::vector<std::string> lines_;
};

TEST_F(LauncherScriptTest, ReportsTheEndpointAndEndsTheBrowserGroupWhenTheLifelineCloses) {
  // Like Chromium: a helper process of its own, and the endpoint file written
  // without a line feed after its second line.
  start(browser(R"(
sleep 300 &
printf '9876\n/devtools/browser/abc-123' > "$2/DevToolsActivePort"
wait
)"));
  auto greeting = next_report();
  ASSERT_TRUE(greeting) << greeting.error();
  EXPECT_EQ(std::get<LauncherGreeting>(*greeting).token, "t0ken");
  auto endpoint = next_report();
  ASSERT_TRUE(endpoint) << endpoint.error();
  ASSERT_TRUE(std::holds_alternative<DevToolsEndpoint>(*endpoint));
  EXPECT_EQ(std::get<DevToolsEndpoint>(*endpoint).port, 9876);
  EXPECT_EQ(std::get<DevToolsEndpoint>(*endpoint).path, "/devtools/browser/abc-123");
  EXPECT_FALSE(group_pids().empty());

  close(connection_);
  connection_ = -1;
  EXPECT_TRUE(browser_gone()) << "the browser's processes outlived the lifeline";
}

TEST_F(LauncherScriptTest, ABrowserThatIgnoresTerminationIsKilled) {
  start(browser(R"(
trap '' TERM
printf '9876\n/devtools/browser/abc' > "$2/DevToolsActivePort"
while :; do sleep 1; done
)"));
  ASSERT_TRUE(next_report());
  ASSERT_TRUE(next_report());
  close(connection_);
  connection_ = -1;
  EXPECT_TRUE(browser_gone());
}

TEST_F(LauncherScriptTest, ReportsABrowserThatEndsBeforeAnnouncingItself) {
  start(browser("exit 3\n"));
  ASSERT_TRUE(next_report());
  auto exited = next_report();
  ASSERT_TRUE(exited) << exited.error();
  ASSERT_TRUE(std::holds_alternative<LauncherExited>(*exited));
  EXPECT_EQ(std::get<LauncherExited>(*exited).status, 3);
}

}  // namespace
}  // namespace orvix::chromium::shell
