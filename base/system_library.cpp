#include "base/system_library.h"

#ifdef _WIN32
#include <windows.h>

namespace orvix {

void* system_library(const wchar_t* module) {
  if (HMODULE present = GetModuleHandleW(module)) return present;
  return LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* system_function_address(const wchar_t* module, const char* name) {
  const auto handle = static_cast<HMODULE>(system_library(module));
  return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
}

}  // namespace orvix
#endif
