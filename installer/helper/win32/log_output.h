// Lines for the installer's log. The installer captures the helper's standard
// output and recognises UTF-16 text by its byte-order mark, so Chinese lines
// arrive intact whatever the system's code page.
#pragma once

#include <string_view>

namespace orvix::installer::win32 {

void log_line(std::string_view utf8);

}  // namespace orvix::installer::win32
