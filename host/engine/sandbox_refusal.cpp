#include "host/engine/sandbox_refusal.h"

namespace orvix::host {

bool sandbox_opted_out(const std::optional<std::string>& opt_out_value) {
  return opt_out_value.has_value() && *opt_out_value != "0";
}

std::string sandbox_refusal_error(std::string_view reason) {
  return "the web content sandbox could not be created (" + std::string(reason) +
         "); to run without it at your own risk, set " + std::string(kSandboxOptOut) + "=1";
}

std::string sandbox_refusal_dialog_text(std::string_view reason) {
  return "VelmoraAI cannot start: this system does not allow the sandbox that keeps web pages "
         "apart from the rest of your computer.\n\n" +
         std::string(reason) +
         "\n\nTo run VelmoraAI without that protection at your own risk, start it with the "
         "environment variable " +
         std::string(kSandboxOptOut) + "=1.\n";
}

std::string sandbox_refusal_reason(std::string_view tool_output, int exit_status) {
  std::string_view last;
  while (!tool_output.empty()) {
    const size_t end = tool_output.find('\n');
    std::string_view line = tool_output.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty()) last = line;
    if (end == std::string_view::npos) break;
    tool_output.remove_prefix(end + 1);
  }
  if (!last.empty()) return std::string(last);
  return "the sandbox tool failed with exit status " + std::to_string(exit_status);
}

}  // namespace orvix::host
