// The setup helper's command line, as the installer script writes it:
//   runtime-status  [--lang <LANGID>]
//   install-runtime --url <address> --work <folder> [--silent] [--owner <window>] [--lang <LANGID>]
//   close-client    --dir <install folder> [--silent] [--owner <window>] [--lang <LANGID>]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "installer/helper/helper_texts.h"

namespace orvix::installer {

enum class HelperAction { RuntimeStatus, InstallRuntime, CloseClient };

struct HelperCommand {
  HelperAction action = HelperAction::RuntimeStatus;
  std::string url;          // install-runtime
  std::string work_folder;  // install-runtime: where the download is kept
  std::string install_dir;  // close-client
  bool silent = false;      // no questions; the installer runs with /S
  uint64_t owner = 0;       // the installer's window, owner of the questions
  Language language = Language::English;
};

// `args` excludes the program name.
Result<HelperCommand> parse_helper_command(const std::vector<std::string>& args);

}  // namespace orvix::installer
