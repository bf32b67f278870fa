#include "installer/helper/win32/runtime_registry.h"

#include <windows.h>

#include "host/win32/wide_text.h"

namespace orvix::installer::win32 {
namespace {

std::optional<std::string> read_string(HKEY root, const std::wstring& key, REGSAM view) {
  wchar_t value[128] = {};
  DWORD size = sizeof value - sizeof(wchar_t);  // room for a terminator the data may lack
  DWORD type = 0;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const LONG status =
      RegQueryValueExW(opened, L"pv", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  value[size / sizeof(wchar_t)] = L'\0';
  return host::win32::narrow(value);
}

}  // namespace

std::vector<PvReading> read_runtime_pv() {
  const std::wstring clients =
      L"Software\\Microsoft\\EdgeUpdate\\Clients\\" + host::win32::wide(kStableRuntimeClientId);
  // HKLM\SOFTWARE\WOW6432Node is the machine's 32-bit view; the runtime's
  // updater is a 32-bit program, so its per-user keys live in the 32-bit view
  // too (on HKCU the two views are one).
  return {
      {PvPlace::MachineWow6432, read_string(HKEY_LOCAL_MACHINE, clients, KEY_WOW64_32KEY)},
      {PvPlace::Machine, read_string(HKEY_LOCAL_MACHINE, clients, KEY_WOW64_64KEY)},
      {PvPlace::User, read_string(HKEY_CURRENT_USER, clients, KEY_WOW64_32KEY)},
  };
}

}  // namespace orvix::installer::win32
