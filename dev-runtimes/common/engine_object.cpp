#include "dev-runtimes/common/engine_object.h"

#include <cstring>

#include "host/webview2/wide.h"

namespace orvix::dev_runtimes {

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

LPWSTR co_string(const std::string& utf8) { return co_string(host::webview2::widen(utf8)); }

HRESULT out_string(LPWSTR* out, const std::string& utf8) {
  if (!out) return E_POINTER;
  *out = co_string(utf8);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace orvix::dev_runtimes
