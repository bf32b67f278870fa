#include "app/startup_messages.h"

namespace orvix::app {

std::string context_thread_name() {
  return "generated " + std::string(kShellName) + " context creation";
}

std::string context_panicked_line() {
  return "the generated " + std::string(kShellName) + " `Context` panicked during creation\n";
}

std::string build_failed_message(std::string_view debug_text) {
  return "error while running " + std::string(kShellName) +
         " application: " + std::string(debug_text);
}

std::string setup_failed_message(std::string_view text) {
  return "Failed to setup app: " + std::string(text);
}

std::string set_env_failed_message(std::string_view name, std::string_view value,
                                   std::string_view system_error) {
  return "failed to set environment variable `" + std::string(name) + "` to `" +
         std::string(value) + "`: " + std::string(system_error);
}

}  // namespace orvix::app
