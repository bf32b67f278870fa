// Functions that newer Windows versions add are looked up at run time, so the
// program starts everywhere and falls back where they are missing. Windows
// only; base itself needs them (random bytes, thread names), so they live here
// rather than with the window layer's adapters.
#pragma once

#ifdef _WIN32

namespace orvix {

// The system library `module` (an HMODULE), from the system folder. It is
// loaded once and never freed: functions found in it may be called at any
// time until the process ends. Null when it is missing.
void* system_library(const wchar_t* module);

// The address of the export `name` of the system library `module`; null when
// either is missing.
void* system_function_address(const wchar_t* module, const char* name);

template <typename Function>
Function find_system_function(const wchar_t* module, const char* name) {
  return reinterpret_cast<Function>(system_function_address(module, name));
}

}  // namespace orvix

#endif
