#include "host/win32/system_api.h"

#include <mutex>
#include <vector>

#include "host/win32/handles.h"
#include "host/window/export_table.h"

namespace orvix::host::win32 {

namespace {

HMODULE module_handle(const wchar_t* name) {
  // Modules stay loaded until the process ends: functions found in them may
  // be called at any time.
  static std::mutex lock;
  static std::vector<UniqueModule> loaded;
  if (HMODULE present = GetModuleHandleW(name)) return present;
  std::lock_guard guard(lock);
  UniqueModule module(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!module) return nullptr;
  HMODULE handle = module.get();
  loaded.push_back(std::move(module));
  return handle;
}

}  // namespace

FARPROC find_function(const wchar_t* module, const char* name) {
  HMODULE handle = module_handle(module);
  return handle ? GetProcAddress(handle, name) : nullptr;
}

FARPROC find_unnamed_function(const wchar_t* module, WORD ordinal) {
  HMODULE handle = module_handle(module);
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
  auto rtl_get_version = find<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!rtl_get_version || rtl_get_version(&info) != 0) return {};
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

}  // namespace orvix::host::win32
