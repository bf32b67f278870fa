// WebKit runs its page processes inside a bubblewrap sandbox and aborts the
// whole program when the system refuses to create it. The shell tries the
// same namespaces first, once, so it can say what is wrong instead.
#pragma once

#include <string>

#include "base/result.h"

namespace orvix::host::gtk {

// The sandbox tool WebKit runs (its build-time path on Debian).
inline constexpr char kSandboxTool[] = "/usr/bin/bwrap";

// Ok when the sandbox can be made, or when the user switched it off with
// WebKit's own variable; otherwise the tool's account of the refusal.
Status check_sandbox();

// The error dialog about the refusal; returns once the user closes it.
void show_sandbox_refusal(const std::string& reason);

}  // namespace orvix::host::gtk
