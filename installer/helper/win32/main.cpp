// The installer's helper: the steps NSIS cannot do safely by itself. It is
// packed into the installer, unpacked into the installer's private temporary
// folder and run there; see installer/helper/helper_command.h for its commands
// and helper_exit.h for what it answers.
#include <windows.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "host/webview2/loader_system.h"
#include "installer/helper/client_windows.h"
#include "installer/helper/helper_command.h"
#include "installer/helper/helper_exit.h"
#include "installer/helper/runtime_presence.h"
#include "installer/helper/win32/bootstrapper.h"
#include "installer/helper/win32/close_client.h"
#include "installer/helper/win32/log_output.h"
#include "manifest/identity.h"

namespace orvix::installer::win32 {
namespace {

// How long a client gets to close after being asked, before the user is told.
constexpr unsigned kCloseWaitSeconds = 30;

std::string client_exe_name() { return std::string(manifest::identity::kPackageName) + ".exe"; }

// What installers read, cross-checked with what the installed client's own
// loader will find, both read through the loader's view of this machine.
RuntimePresence runtime_presence(const HelperCommand& command) {
  const host::webview2::Win32System system;
  return decide_runtime_presence(
      read_runtime_pv(system),
      discover_as_client(system, command.install_dir, client_exe_name(),
                         host::webview2::runtime_architecture(), command.language),
      command.language);
}

int ask(const HelperCommand& command, const std::string& text, const std::string& title,
        UINT buttons) {
  return MessageBoxW(reinterpret_cast<HWND>(static_cast<uintptr_t>(command.owner)),
                     widen(text).c_str(), widen(title).c_str(),
                     buttons | MB_ICONWARNING | MB_SETFOREGROUND);
}

int runtime_status(const HelperCommand& command) {
  const auto presence = runtime_presence(command);
  log_line(presence.explanation);
  return presence.present ? kExitOk : kExitRuntimeAbsent;
}

int install_runtime_command(const HelperCommand& command) {
  auto failure = install_runtime(command.url, widen(command.work_folder), command.language);
  if (!failure) {
    auto presence = runtime_presence(command);
    if (presence.present) {
      log_line(presence.explanation);
      return kExitOk;
    }
    failure = BootstrapperFailure{RuntimeFailure::StillMissing, std::move(presence.explanation)};
  }
  // Each failure is logged once, here.
  log_line(failure->detail);
  if (command.silent) return kExitRuntimeContinueWithout;
  const std::string text = runtime_failure_message(command.language, failure->kind, failure->detail,
                                                   runtime_download_page(command.language));
  return ask(command, text, runtime_failure_title(command.language), MB_YESNO) == IDYES
             ? kExitRuntimeContinueWithout
             : kExitRuntimeCancel;
}

int close_client_command(const HelperCommand& command) {
  const std::wstring client = widen(installed_client_path(command.install_dir, client_exe_name()));
  while (!close_running_client(client, kCloseWaitSeconds)) {
    const std::string text = client_running_message(command.language);
    if (command.silent || ask(command, text, std::string(manifest::identity::kProductName),
                              MB_RETRYCANCEL) != IDRETRY) {
      log_line(text);
      return kExitClientStillRunning;
    }
  }
  return kExitOk;
}

int run(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(narrow(argv[i]));
  const auto command = parse_helper_command(args);
  if (!command) {
    log_line("usage: " + command.error());
    return kExitUsage;
  }
  switch (command->action) {
    case HelperAction::RuntimeStatus:
      return runtime_status(*command);
    case HelperAction::InstallRuntime:
      return install_runtime_command(*command);
    case HelperAction::CloseClient:
      return close_client_command(*command);
  }
  return kExitUsage;
}

}  // namespace
}  // namespace orvix::installer::win32

int wmain(int argc, wchar_t** argv) {
  try {
    return orvix::installer::win32::run(argc, argv);
  } catch (const std::exception& e) {
    orvix::installer::win32::log_line(std::string("setup helper failed: ") + e.what());
  } catch (...) {
    orvix::installer::win32::log_line("setup helper failed");
  }
  return orvix::installer::kExitUsage;
}
