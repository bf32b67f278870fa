#include "dev-runtimes/chromium/core/tests/support/live_browser.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "dev-runtimes/chromium/core/launch_plan.h"

namespace orvix::chromium::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

LiveBrowser::LiveBrowser(std::string extra_arguments)
    : trace_(std::getenv("ORVIX_DEVTOOLS_TRACE") != nullptr) {
  char pattern[] = "/tmp/orvix-chromium-XXXXXX";
  if (!mkdtemp(pattern)) {
    failure_ = "no temporary folder";
    return;
  }
  root_ = pattern;
  user_data_folder_ = chromium_user_data_folder(root_);
  download_folder_ = root_ + "/Downloads";
  staging_folder_ = root_ + "/staging";
  fs::create_directories(download_folder_);
  fs::create_directories(staging_folder_);

  LaunchOptions options;
  if (const char* path = std::getenv("ORVIX_CHROMIUM")) options.executable = path;
  options.user_data_folder = user_data_folder_;
  options.additional_arguments = std::move(extra_arguments);
  options.no_sandbox = geteuid() == 0;
  const std::vector<std::string> args = chromium_arguments(options);

  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid_ < 0) {
    failure_ = "fork failed";
    return;
  }
  setpgid(pid_, pid_);

  // The browser writes DevToolsActivePort once it listens.
  const std::string port_file = devtools_active_port_file(user_data_folder_);
  std::optional<DevToolsEndpoint> endpoint;
  for (const auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
    if (auto parsed = parse_devtools_active_port(read_file(port_file))) {
      endpoint = *parsed;
      break;
    }
    if (!process_alive()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!endpoint) {
    failure_ = "the browser announced no DevTools port";
    return;
  }

  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint->port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    failure_ = "cannot connect to the DevTools port";
    return;
  }

  bool open = false;
  socket_client_ = std::make_unique<WebSocketClient>(WebSocketClient::Callbacks{
      .send = [this](std::string_view bytes) { write_all(socket_, bytes); },
      .on_open = [&open] { open = true; },
      .on_text =
          [this](std::string text) {
            if (trace_) fprintf(stderr, "<< %.600s\n", text.c_str());
            browser_->receive(text);
          },
      .on_binary = {},
      .on_closed =
          [this](uint16_t code, std::string reason) {
            closed_ = true;
            if (browser_) browser_->disconnected("closed " + std::to_string(code) + " " + reason);
          },
  });
  browser_ =
      std::make_unique<Browser>([this](std::string text) { socket_client_->send_text(text); });
  socket_client_->start("127.0.0.1", endpoint->port, endpoint->path);
  if (!run_until([&] { return open; })) {
    failure_ = "the WebSocket upgrade did not complete";
    return;
  }
  std::optional<Status> started;
  browser_->start({.download_staging_folder = staging_folder_, .download_folder = download_folder_},
                  [&](Status s) { started = std::move(s); });
  if (!run_until([&] { return started.has_value(); })) {
    failure_ = "the browser session did not start";
  } else if (!*started) {
    failure_ = started->error();
  }
}

LiveBrowser::~LiveBrowser() { stop(); }

void LiveBrowser::stop() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (!root_.empty()) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
}

bool LiveBrowser::process_alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

bool LiveBrowser::pump(int timeout_ms) {
  if (socket_ < 0 || closed_) return false;
  pollfd fd{socket_, POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  if (ready <= 0) return ready == 0 || errno == EINTR;
  char buffer[64 * 1024];
  const ssize_t n = recv(socket_, buffer, sizeof(buffer), 0);
  if (n <= 0) {
    if (n < 0 && errno == EINTR) return true;
    socket_client_->connection_lost("the socket closed");
    return false;
  }
  socket_client_->receive(std::string_view(buffer, static_cast<size_t>(n)));
  return !closed_;
}

bool LiveBrowser::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    if (!pump(50)) return done();
  }
  return true;
}

void LiveBrowser::run_for(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (Clock::now() < deadline && pump(20)) {
  }
}

Page* LiveBrowser::open_page(PageListener& listener, const PageOptions& options) {
  std::optional<Result<Page*>> created;
  browser_->create_page(listener, options, [&](Result<Page*> r) { created = std::move(r); });
  if (!run_until([&] { return created.has_value(); }) || !*created) return nullptr;
  return **created;
}

}  // namespace orvix::chromium::testing
