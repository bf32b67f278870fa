#include "dev-runtimes/common/engine_object.h"

#include "base/text.h"
#include "host/webview2/co_string.h"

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

LPWSTR co_string(const std::wstring& text) { return host::webview2::copy_to_co_string(text); }

LPWSTR co_string(const std::string& utf8) { return co_string(widen(utf8)); }

HRESULT out_string(LPWSTR* out, const std::string& utf8) {
  if (!out) return E_POINTER;
  *out = co_string(utf8);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace orvix::dev_runtimes
