// The environment: one browser process, the controllers (web views) it
// creates, and the responses the host builds for intercepted requests.
#pragma once

#include <memory>

#include "dev-runtimes/chromium/dll/browser_process.h"
#include "dev-runtimes/common/engine_object.h"

namespace orvix::chromium::dll {

using namespace dev_runtimes;  // the COM plumbing shared with the recording runtime

// The runtime's creation entry point, behind the exported function: starts
// the browser and completes `handler` on the UI thread once it is reachable.
HRESULT create_environment(PCWSTR user_data_folder, IUnknown* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// True once anything was started: the library's windows and threads then
// live until the process ends.
bool runtime_started();

}  // namespace orvix::chromium::dll
