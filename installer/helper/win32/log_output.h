// Lines for the installer's log, as UTF-16 so that Chinese lines arrive intact
// whatever the system's code page. The installer's log reader (nsExec) tells
// UTF-16 from the code page's text by IsTextUnicode on what it reads first;
// a byte-order mark would pass that test too, but it keeps the mark as a
// character, which the log draws as a box. UTF-16 lines ending in CR LF pass
// it without one.
#pragma once

#include <string_view>

namespace orvix::installer::win32 {

void log_line(std::string_view utf8);

}  // namespace orvix::installer::win32
