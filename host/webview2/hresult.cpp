#include "host/webview2/hresult.h"

#include <cstdio>

#include "base/text.h"
#include "host/engine/missing_runtime.h"

namespace orvix::host::webview2 {

std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(hr));
  LPWSTR buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::string text = n && buffer ? narrow(std::wstring_view(buffer, n)) : std::string();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? std::string(code) : text + " (" + code + ")";
}

Error webview2_failure(HRESULT hr) { return Error{webview2_error(hresult_text(hr))}; }

}  // namespace orvix::host::webview2
