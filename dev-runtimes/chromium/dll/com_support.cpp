#include "dev-runtimes/chromium/dll/com_support.h"

#include <cstring>

#include "base/text.h"

namespace orvix::chromium::dll {

std::atomic<long>& live_objects() {
  static std::atomic<long> count{0};
  return count;
}

HMODULE runtime_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&runtime_module), &module);
  return module;
}

LPWSTR co_string(const std::wstring& text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (out) std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return out;
}

LPWSTR co_string(const std::string& utf8) { return co_string(widen(utf8)); }

}  // namespace orvix::chromium::dll
