#include "host/win32/shell_messages.h"

namespace orvix::host::win32 {

const ShellMessages& shell_messages() {
  static const ShellMessages messages{
      RegisterWindowMessageW(L"VelmoraShell::WakeUp"),
      RegisterWindowMessageW(L"VelmoraShell::DestroyWindow"),
      RegisterWindowMessageW(L"VelmoraShell::KeepMaximized"),
      RegisterWindowMessageW(L"TaskbarCreated"),
  };
  return messages;
}

}  // namespace orvix::host::win32
