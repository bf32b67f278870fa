// Test-only stand-in for Microsoft's WebView2 bootstrapper, served to the
// installer by the tests' loopback server. It records how it was started and
// installs a runtime per user the way the real one does: the runtime folder
// under %LOCALAPPDATA%\Microsoft\EdgeWebView\Application\<version>, and the
// updater's keys in the registry's 32-bit view,
//   HKCU\Software\Microsoft\EdgeUpdate\ClientState\<stable id>  EBWebView
//   HKCU\Software\Microsoft\EdgeUpdate\Clients\<stable id>      pv, location, name
// Environment (set by the test, inherited through the installer):
//   VELMORA_STANDIN_RECORD   file that receives the command line (appended)
//   VELMORA_STANDIN_RUNTIME  runtime folder to install (Windows path; its
//                            name is the version)
//   VELMORA_STANDIN_EXIT     exit code to end with instead of installing
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kStableId[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::wstring env(const wchar_t* name) {
  wchar_t value[4096] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n > 0 && n < 4096 ? std::wstring(value, n) : std::wstring();
}

bool record(const std::wstring& file) {
  FILE* out = _wfopen(file.c_str(), L"ab");
  if (!out) return false;
  const std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  std::fputs(utf8.c_str(), out);
  std::fclose(out);
  return true;
}

bool copy_tree(const std::wstring& from, const std::wstring& to) {
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ok = ok && copy_tree(from + L"\\" + name, to + L"\\" + name);
    } else {
      ok = ok && CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return ok;
}

bool set_value(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status =
      RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  return status == ERROR_SUCCESS;
}

int install(const std::wstring& runtime) {
  const std::wstring version = runtime.substr(runtime.find_last_of(L"\\/") + 1);
  const std::wstring parent = env(L"LOCALAPPDATA") + L"\\Microsoft\\EdgeWebView\\Application";
  for (const std::wstring dir : {env(L"LOCALAPPDATA") + L"\\Microsoft",
                                 env(L"LOCALAPPDATA") + L"\\Microsoft\\EdgeWebView", parent}) {
    CreateDirectoryW(dir.c_str(), nullptr);
  }
  const std::wstring folder = parent + L"\\" + version;
  if (!copy_tree(runtime, folder)) {
    std::fwprintf(stderr, L"stand-in bootstrapper: cannot copy %ls\n", runtime.c_str());
    return 2;
  }
  const std::wstring base = L"Software\\Microsoft\\EdgeUpdate\\";
  const bool ok = set_value(base + L"ClientState\\" + kStableId, L"EBWebView", folder) &&
                  set_value(base + L"Clients\\" + kStableId, L"pv", version) &&
                  set_value(base + L"Clients\\" + kStableId, L"location", parent) &&
                  set_value(base + L"Clients\\" + kStableId, L"name", L"Stand-in runtime");
  return ok ? 0 : 3;
}

}  // namespace

int wmain() {
  const std::wstring record_file = env(L"VELMORA_STANDIN_RECORD");
  if (!record_file.empty() && !record(record_file)) return 4;
  if (const std::wstring code = env(L"VELMORA_STANDIN_EXIT"); !code.empty()) {
    return static_cast<int>(std::wcstol(code.c_str(), nullptr, 0));
  }
  const std::wstring runtime = env(L"VELMORA_STANDIN_RUNTIME");
  return runtime.empty() ? 5 : install(runtime);
}
