// The operating system's own words for its error codes, in UTF-8: the form
// every system failure takes in our errors and fatal-error reports.
#pragma once

#include <string>

namespace orvix {

// "<the system's text> (os error <code>)", or "unknown error (os error
// <code>)" when the system has no text for the code. `code` is a Win32 error
// code (GetLastError) on Windows and an errno value elsewhere.
std::string system_error_text(unsigned long code);

#ifdef _WIN32
// "<the system's text> (0x80070002)", or just the code when the system has no
// text for it. `hr` is an HRESULT.
std::string hresult_text(long hr);
#endif

}  // namespace orvix
