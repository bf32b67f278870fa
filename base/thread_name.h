// Names of the shell's threads, as the fatal-error report and debuggers see
// them.
#pragma once

#include <string>
#include <string_view>

namespace orvix {

// Records `name` for current_thread_name() and gives it to the system
// (Windows: SetThreadDescription, looked up at run time; elsewhere
// pthread_setname_np, which keeps the first 15 bytes).
void set_current_thread_name(std::string_view name);

// The name given by set_current_thread_name on this thread, or "<unnamed>".
const std::string& current_thread_name();

// The system's numeric id of the calling thread.
unsigned long long current_thread_id();

}  // namespace orvix
