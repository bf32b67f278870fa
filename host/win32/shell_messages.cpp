#include "host/win32/shell_messages.h"

#include <string>

#include "base/system_error.h"
#include "base/text.h"

namespace orvix::host::win32 {

const ShellMessages& shell_messages() {
  static const ShellMessages messages{
      register_window_message(L"VelmoraShell::WakeUp"),
      register_window_message(L"VelmoraShell::DestroyWindow"),
      register_window_message(L"VelmoraShell::KeepMaximized"),
      register_window_message(L"TaskbarCreated"),
  };
  return messages;
}

UINT checked_window_message(UINT id, std::string_view name, DWORD error, SourceLocation where) {
  if (id != 0) return id;
  throw FatalError(
      "RegisterWindowMessage failed for \"" + std::string(name) + "\": " + system_error_text(error),
      where);
}

UINT register_window_message(const wchar_t* name, SourceLocation where) {
  const UINT id = RegisterWindowMessageW(name);
  return checked_window_message(id, narrow(name), id ? 0 : GetLastError(), where);
}

UINT register_window_message(const char* name, SourceLocation where) {
  const UINT id = RegisterWindowMessageA(name);
  return checked_window_message(id, name, id ? 0 : GetLastError(), where);
}

}  // namespace orvix::host::win32
