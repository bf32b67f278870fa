// What the window layer asks the system beyond its windows: undocumented
// exports found by ordinal, the real system version, the executable's path.
// Functions looked up by name are base/system_library.h's.
#pragma once

#include <windows.h>

#include <string>

#include "host/window/theme.h"

namespace orvix::host::win32 {

// An export by ordinal of the system library `module`, only when the module's export table gives
// that ordinal no name: undocumented functions exported without names elsewhere carry other
// functions' names at the same ordinals; null then, or when missing.
FARPROC find_unnamed_function(const wchar_t* module, WORD ordinal);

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
