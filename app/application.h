// The composition root: start-up in its fixed order, the application object
// with its window map, the run loop and the end of the process.
#pragma once

#include <functional>
#include <string>

#include "base/result.h"
#include "host/shell/webview_seam.h"
#include "manifest/app_context.h"

namespace orvix::app {

using ContextConstructor = std::function<Result<manifest::AppContext>()>;

// Runs the program and ends the process: exit code 0 when the last window has
// closed or a quit message arrived, 101 after a fatal error.
[[noreturn]] void run(const ContextConstructor& build_context, host::WebEngine engine);

// The context as the shipped program builds it.
Result<manifest::AppContext> build_generated_context();

}  // namespace orvix::app
