// Threads with an exact stack reservation, for work whose frames do not fit
// the main thread's 1 MiB stack.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "base/result.h"

namespace orvix {

// Runs `body` on a new thread named `name` whose stack reserve is exactly
// `stack_bytes`, and joins it. The error names the system's reason when the
// thread cannot be created.
Status run_on_new_thread(std::string_view name, size_t stack_bytes, std::function<void()> body);

// Size of the calling thread's stack reservation, in bytes.
size_t current_thread_stack_size();

}  // namespace orvix
