// Our environment-options object: the values the shell sets, the engine's
// documented defaults for everything else.
#pragma once

#include <string>

#include "host/engine/environment_plan.h"
#include "host/webview2/abi.h"
#include "host/win32/com_ptr.h"

namespace orvix::host::webview2 {

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(const EnvironmentPlan& plan);

}  // namespace orvix::host::webview2
