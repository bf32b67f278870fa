// Test-only: runs a program with the standard token linked to this process's
// elevated one, as Windows starts programs for an administrator whose rights
// are split by UAC. Wine gives every process the elevated token, so the tests
// of what a standard user may set for the client (environment variables, its
// own policies, a loader library beside the client) start the client, or the
// test program, through this.
// usage: orvix-as-standard-user <program> [arguments...]
// Exits with the program's exit code, or 120 to 123 when it could not start.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line after this program's own name, as the child gets it.
std::wstring rest_of_command_line() {
  const wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

HANDLE standard_token() {
  HANDLE own = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) return nullptr;
  TOKEN_LINKED_TOKEN linked = {};
  DWORD size = 0;
  const BOOL got = GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size);
  CloseHandle(own);
  if (!got || !linked.LinkedToken) return nullptr;
  HANDLE primary = nullptr;
  DuplicateTokenEx(linked.LinkedToken, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation,
                   TokenPrimary, &primary);
  CloseHandle(linked.LinkedToken);
  return primary;
}

bool is_elevated(HANDLE token) {
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated;
}

}  // namespace

int wmain() {
  std::wstring command = rest_of_command_line();
  if (command.empty()) return 120;
  HANDLE token = standard_token();
  if (!token || is_elevated(token)) {
    std::fprintf(stderr, "orvix-as-standard-user: no standard token linked to this one\n");
    return 121;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessAsUserW(token, nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &startup, &info)) {
    std::fprintf(stderr, "orvix-as-standard-user: cannot start (error %lu)\n", GetLastError());
    CloseHandle(token);
    return 122;
  }
  CloseHandle(token);
  CloseHandle(info.hThread);
  DWORD code = 123;
  WaitForSingleObject(info.hProcess, INFINITE);
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}
