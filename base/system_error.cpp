#include "base/system_error.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "base/text.h"
#else
#include <cstring>
#endif

namespace orvix {

#ifdef _WIN32
namespace {

// The system's message for `code` without the line break it ends with; empty
// when it has none. Through the wide API: the ANSI form would be in the
// system's code page (GBK on a Chinese system), mixed into UTF-8 reports.
std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length && buffer ? narrow(std::wstring_view(buffer, length)) : std::string();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string system_error_text(unsigned long code) {
  std::string text = system_message(code);
  if (text.empty()) text = "unknown error";
  return text + " (os error " + std::to_string(code) + ")";
}

std::string hresult_text(long hr) {
  char code[16];
  std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(hr));
  const std::string text = system_message(static_cast<DWORD>(hr));
  return text.empty() ? std::string(code) : text + " (" + code + ")";
}
#else
std::string system_error_text(unsigned long code) {
  return std::string(std::strerror(static_cast<int>(code))) + " (os error " + std::to_string(code) +
         ")";
}
#endif

}  // namespace orvix
