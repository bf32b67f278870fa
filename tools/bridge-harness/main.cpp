// velmora-bridge-harness [--platform windows|linux] [--start-url URL] [--use-https]
//                        [--invoke-key KEY]
// Serves the shell side of the page bridge over JSON lines on stdin/stdout
// (see harness.h). Requests with a wrong invoke key get no answer line
// content beyond {"answered":false}; their report goes to standard error, as
// in the shell.
#include <iostream>
#include <string>
#include <string_view>

#include "bridge/invoke_key.h"
#include "tools/bridge-harness/harness.h"

namespace {

int usage() {
  std::cerr << "usage: velmora-bridge-harness [--platform windows|linux] [--start-url URL] "
               "[--use-https] [--invoke-key KEY]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  orvix::tools::HarnessSettings settings;
  settings.invoke_key = orvix::bridge::tool_invoke_key();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--platform" && i + 1 < argc) {
      const std::string_view name = argv[++i];
      if (name == orvix::platform::windows_form().name) {
        settings.form = &orvix::platform::windows_form();
      } else if (name == orvix::platform::linux_form().name) {
        settings.form = &orvix::platform::linux_form();
      } else {
        return usage();
      }
    } else if (arg == "--use-https") {
      settings.use_https_scheme = true;
    } else if (arg == "--start-url" && i + 1 < argc) {
      settings.start_url = argv[++i];
    } else if (arg == "--invoke-key" && i + 1 < argc) {
      settings.invoke_key = argv[++i];
    } else {
      return usage();
    }
  }

  orvix::tools::BridgeHarness harness(settings);
  const auto ready = harness.ready_line();
  std::cout << ready.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  if (ready.value("type", "") != "ready") return 1;

  for (std::string text; std::getline(std::cin, text);) {
    if (text.empty()) continue;
    const auto line = nlohmann::json::parse(text, nullptr, false);
    const auto answer = line.is_discarded()
                            ? nlohmann::json{{"id", nullptr}, {"error", "line is not JSON"}}
                            : harness.handle_line(line);
    std::cout << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  }
  return 0;
}
