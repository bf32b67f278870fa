#include "dev-runtimes/chromium/dll/browser_process.h"

#include <shlobj.h>

#include <atomic>
#include <cstdio>

#include "base/random.h"
#include "base/text.h"
#include "dev-runtimes/chromium/core/launch_plan.h"
#include "dev-runtimes/chromium/dll/wine_paths.h"
#include "dev-runtimes/chromium/shell/launch_command.h"
#include "dev-runtimes/common/engine_object.h"

namespace orvix::chromium::dll {
namespace {

constexpr wchar_t kLauncherScript[] = L"chromium-launcher.sh";
// The launcher greets within moments of starting; a connection that says
// nothing for this long is not our launcher.
constexpr DWORD kGreetingTimeoutMs = 30'000;

std::wstring module_folder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(runtime_module(), path, static_cast<DWORD>(std::size(path)));
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool make_folders(const std::wstring& path) {
  for (size_t at = path.find_first_of(L"\\/", 3); at != std::wstring::npos;
       at = path.find_first_of(L"\\/", at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string downloads_folder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &path)) && path) {
    folder = narrow(path);
  }
  CoTaskMemFree(path);
  return folder;
}

std::string random_token() {
  char text[33];
  std::snprintf(text, sizeof(text), "%016llx%016llx",
                static_cast<unsigned long long>(system_random_u64()),
                static_cast<unsigned long long>(system_random_u64()));
  return text;
}

// Reads the first line of a fresh connection, bounded in time and length.
std::optional<std::string> read_greeting(SOCKET s) {
  DWORD timeout = kGreetingTimeoutMs;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
  std::string line;
  char c;
  while (line.size() < shell::LineReader::kMaxLine) {
    if (recv(s, &c, 1, 0) != 1) return std::nullopt;
    if (c == '\n') break;
    line += c;
  }
  DWORD forever = 0;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&forever), sizeof(forever));
  return line;
}

}  // namespace

BrowserProcess::BrowserProcess(UiQueue& queue, BrowserLaunch launch,
                               std::function<void(Status)> ready)
    : queue_(queue),
      launch_(std::move(launch)),
      ready_(std::move(ready)),
      alive_(std::make_shared<bool>(true)),
      websocket_({
          .send =
              [this](std::string_view bytes) {
                if (stream_) (void)stream_->write(bytes);
              },
          .on_open =
              [this] {
                BrowserOptions options;
                options.download_folder = downloads_folder();
                options.download_staging_folder = user_data_unix_ + "/downloads-staging";
                browser_.start(options, [this](Status status) { finish(std::move(status)); });
              },
          .on_text = [this](std::string text) { browser_.receive(text); },
          .on_binary = {},
          .on_closed =
              [this](uint16_t code, std::string reason) {
                browser_.disconnected("DevTools connection closed (" + std::to_string(code) + ") " +
                                      reason);
                finish(Error{"the browser's DevTools connection closed: " + reason});
              },
      }),
      browser_([this](std::string text) { websocket_.send_text(text); }) {
  queue_.post([this, alive = alive_] {
    if (*alive) start();
  });
}

BrowserProcess::~BrowserProcess() {
  *alive_ = false;
  if (timeout_) queue_.cancel(timeout_);
  if (websocket_.is_open()) browser_.shut_down();
  if (stream_) stream_->close();
  // Closing the lifeline is what ends Chromium: the launcher is waiting for it.
  if (listener_) listener_->close();
  if (lifeline_ != INVALID_SOCKET) {
    shutdown(lifeline_, SD_BOTH);
    closesocket(lifeline_);
  }
  if (lifeline_thread_.joinable()) lifeline_thread_.join();
}

void BrowserProcess::finish(Status status) {
  if (!ready_) return;
  if (timeout_) queue_.cancel(timeout_);
  timeout_ = 0;
  auto ready = std::move(ready_);
  ready_ = nullptr;
  ready(std::move(status));
}

void BrowserProcess::start() {
  if (!running_under_wine()) {
    return finish(Error{"this runtime starts Debian's Chromium and runs only under Wine"});
  }
  user_data_windows_ = widen(chromium_user_data_folder(narrow(launch_.profile_folder)));
  if (!make_folders(user_data_windows_)) {
    return finish(
        Error{"cannot create the browser's user data folder " + narrow(user_data_windows_)});
  }
  auto unix_folder = unix_path(user_data_windows_);
  if (!unix_folder) return finish(Error{"no Linux path for " + narrow(user_data_windows_)});
  user_data_unix_ = *unix_folder;

  auto listener = LoopbackListener::open();
  if (!listener) return finish(Error{listener.error()});
  listener_ = std::move(*listener);
  const std::string token = random_token();
  lifeline_thread_ = std::thread([this, token] { lifeline_loop(token); });
  if (auto launched = launch(token, listener_->port()); !launched) return finish(launched);
  timeout_ = queue_.after(kStartTimeoutMs, [this] {
    timeout_ = 0;
    finish(Error{"the browser did not become reachable in time"});
  });
}

Status BrowserProcess::launch(const std::string& token, uint16_t lifeline_port) {
  auto script = unix_path(module_folder() + kLauncherScript);
  if (!script) return Error{"no Linux path for the launcher script"};
  LaunchOptions options;
  options.user_data_folder = user_data_unix_;
  options.additional_arguments = launch_.additional_arguments;
  options.environment_arguments = launch_.environment_arguments;
  options.language = launch_.language;
  shell::LauncherCommand command;
  command.script = *script;
  command.lifeline_port = lifeline_port;
  command.token = token;
  command.user_data_folder = user_data_unix_;
  command.chromium_arguments = chromium_arguments(options);
  std::wstring line = widen(shell::launcher_command_line(command));

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return Error{"cannot start the launcher (error " + std::to_string(GetLastError()) + ")"};
  }
  // Wine hands back no usable handle for a Linux program; the lifeline
  // tells everything.
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  return ok_status();
}

// Accepts the launcher's connection (a stranger's, without the token, is
// closed), then hands its report lines to the UI thread until it ends.
void BrowserProcess::lifeline_loop(std::string token) {
  const SOCKET listening = listener_->socket();
  SOCKET connection = INVALID_SOCKET;
  while (connection == INVALID_SOCKET) {
    SOCKET candidate = accept(listening, nullptr, nullptr);
    if (candidate == INVALID_SOCKET) return;  // closed: the environment is gone
    auto greeting = read_greeting(candidate);
    auto report = greeting ? shell::parse_launcher_line(*greeting) : Error{"no greeting"};
    if (report && std::holds_alternative<shell::LauncherGreeting>(*report) &&
        std::get<shell::LauncherGreeting>(*report).token == token) {
      connection = candidate;
    } else {
      closesocket(candidate);
    }
  }
  lifeline_ = connection;
  auto alive = alive_;
  shell::LineReader reader;
  char chunk[1024];
  for (;;) {
    const int n = recv(connection, chunk, sizeof(chunk), 0);
    auto lines = n > 0 ? reader.feed(std::string_view(chunk, n))
                       : Result<std::vector<std::string>>(Error{"the launcher ended"});
    if (!lines) {
      queue_.post([this, alive, why = lines.error()] {
        if (*alive) finish(Error{why});
      });
      return;
    }
    for (auto& line : *lines) {
      queue_.post([this, alive, line] {
        if (*alive) on_report(line);
      });
    }
  }
}

void BrowserProcess::on_report(const std::string& line) {
  auto report = shell::parse_launcher_line(line);
  if (!report) return finish(Error{report.error()});
  if (auto* exited = std::get_if<shell::LauncherExited>(&*report)) {
    return finish(
        Error{"the browser exited during start-up with status " + std::to_string(exited->status)});
  }
  if (auto* endpoint = std::get_if<DevToolsEndpoint>(&*report)) {
    connect(endpoint->port, endpoint->path);
  }
}

void BrowserProcess::connect(uint16_t port, const std::string& path) {
  if (stream_) return;
  auto stream = SocketStream::connect_loopback(
      port, queue_,
      {.on_bytes = [this](std::string bytes) { websocket_.receive(bytes); },
       .on_end = [this](std::string why) { websocket_.connection_lost(why); }});
  if (!stream) return finish(Error{stream.error()});
  stream_ = std::move(*stream);
  websocket_.start("127.0.0.1", port, path);
}

}  // namespace orvix::chromium::dll
