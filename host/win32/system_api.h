// Functions that newer Windows versions add are looked up at run time, so the
// program starts everywhere and falls back where they are missing.
#pragma once

#include <windows.h>

#include <string>

#include "host/window/theme.h"

namespace orvix::host::win32 {

// The address of `name` in `module`, loading the module once for the life of
// the process; nullptr when either is missing.
FARPROC find_function(const wchar_t* module, const char* name);

// An export by ordinal, only when the module's export table gives that
// ordinal no name: undocumented functions exported without names elsewhere
// carry other functions' names at the same ordinals; null then, or when
// missing.
FARPROC find_unnamed_function(const wchar_t* module, WORD ordinal);

template <typename Function>
Function find(const wchar_t* module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(find_function(module, name)));
}

template <typename Function>
Function find_unnamed(const wchar_t* module, WORD ordinal) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(find_unnamed_function(module, ordinal)));
}

// The real version (RtlGetVersion), not the one compatibility shims report.
OsVersion os_version();

// The full path of this process's executable, however long; empty when the
// system cannot say.
std::wstring executable_path();

// The executable's folder: its path up to the last separator; empty when it
// has none.
std::wstring executable_folder();

}  // namespace orvix::host::win32
