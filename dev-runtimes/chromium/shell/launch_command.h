// How the DLL starts Chromium under Wine and what the launcher tells it back:
// the Windows command line that runs the launcher script (Wine splits it by
// the Windows rules and hands the pieces unchanged to the Linux program), and
// the launcher's report lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "dev-runtimes/chromium/core/launch_plan.h"

namespace orvix::chromium::shell {

// One argument quoted so that the Windows command-line rules give it back
// unchanged: bare when it has no blank or quote, else in double quotes with
// the backslashes before a quote (and at the end) doubled.
std::string quote_windows_argument(std::string_view argument);

// The arguments joined with single spaces, each quoted.
std::string windows_command_line(const std::vector<std::string>& arguments);

struct LauncherCommand {
  // The Linux shell, as a Windows path Wine resolves through drive Z:.
  std::string shell = "Z:\\bin\\bash";
  // The launcher script and the browser's user data folder, as Linux paths:
  // Wine converts no argument of a Linux program.
  std::string script;
  uint16_t lifeline_port = 0;
  std::string token;
  std::string user_data_folder;
  std::vector<std::string> chromium_arguments;  // executable first
};

std::string launcher_command_line(const LauncherCommand& command);

// "hello <token>": the first line on the lifeline, before anything else.
struct LauncherGreeting {
  std::string token;
};
// "exited <status>": Chromium ended before it announced its endpoint.
struct LauncherExited {
  int status = 0;
};
using LauncherReport = std::variant<LauncherGreeting, DevToolsEndpoint, LauncherExited>;

// One line from the launcher, without its line feed.
Result<LauncherReport> parse_launcher_line(std::string_view line);

// Cuts a byte stream into lines at line feeds; a line longer than the limit
// is an error (the peer is not our launcher).
class LineReader {
 public:
  static constexpr size_t kMaxLine = 4096;
  // The complete lines in `bytes` (with what came before), without line
  // feeds or a carriage return before them.
  Result<std::vector<std::string>> feed(std::string_view bytes);

 private:
  std::string pending_;
};

}  // namespace orvix::chromium::shell
