#include "installer/helper/helper_command.h"

#include "base/text.h"

namespace orvix::installer {
namespace {

Result<uint64_t> parse_number(const std::string& option, const std::string& text) {
  const auto value = parse_u64_decimal(text);
  if (!value) return Error{option + " needs a decimal number, got \"" + text + "\""};
  return *value;
}

Result<HelperAction> parse_action(const std::string& word) {
  if (word == "runtime-status") return HelperAction::RuntimeStatus;
  if (word == "install-runtime") return HelperAction::InstallRuntime;
  if (word == "close-client") return HelperAction::CloseClient;
  return Error{"unknown command \"" + word + "\""};
}

}  // namespace

Result<HelperCommand> parse_helper_command(const std::vector<std::string>& args) {
  if (args.empty()) return Error{"no command"};
  auto action = parse_action(args[0]);
  if (!action) return Error{action.error()};
  HelperCommand command;
  command.action = *action;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--silent") {
      command.silent = true;
      continue;
    }
    if (i + 1 >= args.size()) return Error{"option " + option + " needs a value"};
    const std::string& value = args[++i];
    if (option == "--url") {
      command.url = value;
    } else if (option == "--work") {
      command.work_folder = value;
    } else if (option == "--dir") {
      command.install_dir = value;
    } else if (option == "--owner" || option == "--lang") {
      auto number = parse_number(option, value);
      if (!number) return Error{number.error()};
      if (option == "--owner") {
        command.owner = *number;
      } else {
        command.language = language_from_langid(static_cast<uint32_t>(*number));
      }
    } else {
      return Error{"unknown option " + option};
    }
  }
  if (command.install_dir.empty()) return Error{args[0] + " needs --dir"};
  if (command.action == HelperAction::InstallRuntime &&
      (command.url.empty() || command.work_folder.empty())) {
    return Error{"install-runtime needs --url and --work"};
  }
  return command;
}

}  // namespace orvix::installer
