#include "dev-runtimes/chromium/dll/wine_paths.h"

#include <windows.h>

namespace orvix::chromium::dll {
namespace {

using ToUnix = char*(CDECL*)(LPCWSTR);
using ToDos = WCHAR*(CDECL*)(const char*);

template <typename Fn>
Fn kernel32_export(const char* name) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

bool running_under_wine() { return kernel32_export<ToUnix>("wine_get_unix_file_name") != nullptr; }

std::optional<std::string> unix_path(const std::wstring& windows_path) {
  auto convert = kernel32_export<ToUnix>("wine_get_unix_file_name");
  if (!convert) return std::nullopt;
  char* converted = convert(windows_path.c_str());
  if (!converted) return std::nullopt;
  std::string path(converted);
  // Allocated by Wine on the process heap.
  HeapFree(GetProcessHeap(), 0, converted);
  return path;
}

std::optional<std::wstring> windows_path(const std::string& unix_path) {
  auto convert = kernel32_export<ToDos>("wine_get_dos_file_name");
  if (!convert) return std::nullopt;
  WCHAR* converted = convert(unix_path.c_str());
  if (!converted) return std::nullopt;
  std::wstring path(converted);
  HeapFree(GetProcessHeap(), 0, converted);
  return path;
}

}  // namespace orvix::chromium::dll
