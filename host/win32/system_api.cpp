#include "host/win32/system_api.h"

#include "base/system_library.h"
#include "host/window/export_table.h"

namespace orvix::host::win32 {

FARPROC find_unnamed_function(const wchar_t* module, WORD ordinal) {
  const auto handle = static_cast<HMODULE>(system_library(module));
  if (!handle) return nullptr;
  // A loaded module starts with its headers, which fit in the first page.
  const auto* base = reinterpret_cast<const uint8_t*>(handle);
  const auto size = pe_image_size({base, 0x1000});
  if (!size || export_kind({base, *size}, ordinal) != ExportKind::kUnnamed) return nullptr;
  return GetProcAddress(handle, MAKEINTRESOURCEA(ordinal));
}

std::wstring executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring executable_folder() {
  std::wstring path = executable_path();
  const size_t slash = path.find_last_of(L"\\/");
  path.resize(slash == std::wstring::npos ? 0 : slash);
  return path;
}

OsVersion os_version() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto rtl_get_version = find_system_function<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!rtl_get_version || rtl_get_version(&info) != 0) return {};
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

}  // namespace orvix::host::win32
