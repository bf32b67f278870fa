#include "installer/helper/win32/log_output.h"

#include <windows.h>

#include "base/text.h"

namespace orvix::installer::win32 {

void log_line(std::string_view utf8) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  std::wstring text = widen(utf8);
  text += L"\r\n";
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
}

}  // namespace orvix::installer::win32
