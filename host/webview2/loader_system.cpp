#include "host/webview2/loader_system.h"

#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/system_library.h"
#include "base/text.h"
#include "host/win32/handles.h"
#include "host/win32/system_api.h"

namespace orvix::host::webview2 {
namespace {

// Our own declarations of the package records GetCurrentPackageInfo fills
// (appmodel.h's PACKAGE_INFO and PACKAGE_ID, as Microsoft documents them).
struct PackageId {
  UINT32 reserved;
  UINT32 processor_architecture;
  UINT64 version;  // major, minor, build, revision: 16 bits each, major highest
  PWSTR name;
  PWSTR publisher;
  PWSTR resource_id;
  PWSTR publisher_id;
};
struct PackageInfo {
  UINT32 reserved;
  UINT32 flags;
  PWSTR path;
  PWSTR full_name;
  PWSTR family_name;
  PackageId id;
};
constexpr UINT32 kPackageFilterHead = 0x00000010;
constexpr UINT32 kPackageFilterDirect = 0x00000020;
constexpr UINT32 kPackageInformationFull = 0x00000100;
using GetCurrentPackageInfoFn = LONG(WINAPI*)(UINT32, UINT32*, BYTE*, UINT32*);

using GetFileVersionInfoSizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetFileVersionInfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using VerQueryValueFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

std::string from_registry_text(std::wstring text, DWORD type) {
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  if (type == REG_EXPAND_SZ) {
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    std::wstring expanded(needed, L'\0');
    if (needed > 0 && ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed) == needed) {
      expanded.resize(needed - 1);
      text = std::move(expanded);
    }
  }
  return narrow(text);
}

std::optional<std::string> version_string(const std::vector<BYTE>& data, VerQueryValueFn query,
                                          const wchar_t* block) {
  const std::wstring name = std::wstring(L"\\StringFileInfo\\") + block + L"\\ProductVersion";
  void* value = nullptr;
  UINT length = 0;
  if (!query(data.data(), name.c_str(), &value, &length) || !value || length == 0) {
    return std::nullopt;
  }
  std::wstring text(static_cast<const wchar_t*>(value), length);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  if (text.empty()) return std::nullopt;
  return narrow(text);
}

bool token_is_elevated() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  win32::UniqueKernelHandle token(raw);
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
    return false;  // no elevation on this system
  }
  return elevation.TokenIsElevated != 0;
}

// The rights `token` has on `path`, by its security descriptor; unset when
// they cannot be read.
std::optional<ACCESS_MASK> rights_on(HANDLE token, const std::wstring& path) {
  const SECURITY_INFORMATION wanted =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityW(path.c_str(), wanted, nullptr, 0, &needed);
  if (needed == 0) return std::nullopt;
  std::vector<BYTE> descriptor(needed);
  if (!GetFileSecurityW(path.c_str(), wanted, descriptor.data(), needed, &needed)) {
    return std::nullopt;
  }
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  PRIVILEGE_SET privileges = {};
  DWORD privileges_size = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  if (!AccessCheck(descriptor.data(), token, MAXIMUM_ALLOWED, &mapping, &privileges,
                   &privileges_size, &granted, &allowed)) {
    return std::nullopt;
  }
  return allowed ? granted : 0;
}

}  // namespace

std::optional<std::string> Win32System::environment(std::string_view name) const {
  const std::wstring wide_name = widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return std::nullopt;  // unset, or set to nothing
    if (n < value.size()) {
      value.resize(n);
      return narrow(value);
    }
    value.resize(n);
  }
}

std::optional<std::string> Win32System::registry_value(loader::Hive hive, loader::RegistryView view,
                                                       std::string_view key,
                                                       std::string_view name) const {
  HKEY root = hive == loader::Hive::current_user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  REGSAM access = KEY_QUERY_VALUE;
  if (view == loader::RegistryView::wow64_32) access |= KEY_WOW64_32KEY;
  HKEY raw = nullptr;
  if (RegOpenKeyExW(root, widen(key).c_str(), 0, access, &raw) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  win32::UniqueRegistryKey opened(raw);
  const std::wstring value_name = widen(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type == REG_DWORD) {
    DWORD number = 0;
    size = sizeof number;
    if (RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::to_string(number);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  std::string value = from_registry_text(std::move(text), type);
  if (value.empty()) return std::nullopt;
  return value;
}

bool Win32System::file_exists(std::string_view path) const {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> Win32System::product_version(std::string_view path) const {
  // version.dll is looked up when first needed, so the executable does not
  // import it for this one question.
  const auto size_of =
      find_system_function<GetFileVersionInfoSizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
  const auto read =
      find_system_function<GetFileVersionInfoFn>(L"version.dll", "GetFileVersionInfoW");
  const auto query = find_system_function<VerQueryValueFn>(L"version.dll", "VerQueryValueW");
  if (!size_of || !read || !query) return std::nullopt;
  const std::wstring file = widen(path);
  DWORD ignored = 0;
  const DWORD size = size_of(file.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> data(size);
  if (!read(file.c_str(), 0, size, data.data())) return std::nullopt;
  // The string blocks the record itself lists first, then the US English /
  // Unicode block that the runtime's library uses.
  void* translations = nullptr;
  UINT length = 0;
  if (query(data.data(), L"\\VarFileInfo\\Translation", &translations, &length) && translations) {
    const auto* pairs = static_cast<const WORD*>(translations);
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
      wchar_t block[16];
      swprintf(block, 16, L"%04x%04x", pairs[i], pairs[i + 1]);
      if (auto version = version_string(data, query, block)) return version;
    }
  }
  return version_string(data, query, L"040904B0");
}

std::vector<loader::PackageEntry> Win32System::packages() const {
  const auto get_info =
      find_system_function<GetCurrentPackageInfoFn>(L"kernel32.dll", "GetCurrentPackageInfo");
  if (!get_info) return {};  // before Windows 8
  const UINT32 flags = kPackageFilterHead | kPackageFilterDirect | kPackageInformationFull;
  UINT32 length = 0;
  UINT32 count = 0;
  if (get_info(flags, &length, nullptr, &count) != ERROR_INSUFFICIENT_BUFFER) {
    return {};  // no package identity
  }
  std::vector<BYTE> buffer(length);
  if (get_info(flags, &length, buffer.data(), &count) != ERROR_SUCCESS) return {};
  std::vector<loader::PackageEntry> entries;
  for (UINT32 i = 0; i < count; ++i) {
    PackageInfo info;
    std::memcpy(&info, buffer.data() + i * sizeof(PackageInfo), sizeof info);
    if (!info.family_name || !info.path) continue;
    const UINT64 v = info.id.version;
    entries.push_back(
        {narrow(info.family_name), narrow(info.path),
         loader::BrowserVersion{
             {static_cast<uint32_t>((v >> 48) & 0xFFFF), static_cast<uint32_t>((v >> 32) & 0xFFFF),
              static_cast<uint32_t>((v >> 16) & 0xFFFF), static_cast<uint32_t>(v & 0xFFFF)}}});
  }
  return entries;
}

bool writable_by_standard_user(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return true;
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return true;
  win32::UniqueKernelHandle own(raw);
  // An elevated administrator's token is linked to the same user's standard
  // token: that is the one whose rights count. Without one (another account
  // elevated, or no split token) nothing can be shown.
  TOKEN_LINKED_TOKEN linked = {};
  DWORD size = 0;
  if (!GetTokenInformation(own.get(), TokenLinkedToken, &linked, sizeof linked, &size) ||
      !linked.LinkedToken) {
    return true;
  }
  win32::UniqueKernelHandle standard(linked.LinkedToken);
  constexpr ACCESS_MASK kChangesFile =
      FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER;
  constexpr ACCESS_MASK kChangesFolder =
      FILE_ADD_FILE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;
  const auto on_file = rights_on(standard.get(), path);
  const auto on_folder = rights_on(standard.get(), path.substr(0, slash));
  if (!on_file || !on_folder) return true;
  return (*on_file & kChangesFile) != 0 || (*on_folder & kChangesFolder) != 0;
}

loader::ProcessIdentity current_process() {
  loader::ProcessIdentity process;
  process.elevated = token_is_elevated();
  const std::wstring path = win32::executable_path();
  const size_t slash = path.find_last_of(L"\\/");
  process.executable_folder = narrow(slash == std::wstring::npos ? L"" : path.substr(0, slash));
  process.executable_name = narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
  // A packaged process's ID (Windows 8 and later), else one the process set
  // for itself.
  using PackagedIdFn = LONG(WINAPI*)(UINT32*, PWSTR);
  if (const auto packaged =
          find_system_function<PackagedIdFn>(L"kernel32.dll", "GetCurrentApplicationUserModelId")) {
    wchar_t id[256] = {};
    UINT32 length = 256;
    if (packaged(&length, id) == ERROR_SUCCESS && id[0]) {
      process.app_user_model_id = narrow(id);
      return process;
    }
  }
  using ExplicitIdFn = HRESULT(WINAPI*)(PWSTR*);
  if (const auto explicit_id = find_system_function<ExplicitIdFn>(
          L"shell32.dll", "GetCurrentProcessExplicitAppUserModelID")) {
    PWSTR id = nullptr;
    if (SUCCEEDED(explicit_id(&id)) && id) {
      if (id[0]) process.app_user_model_id = narrow(id);
    }
    CoTaskMemFree(id);
  }
  return process;
}

const char* runtime_architecture() {
#if defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#elif defined(__x86_64__) || defined(_M_X64)
  return "x64";
#else
  return "x86";
#endif
}

}  // namespace orvix::host::webview2
