// The engine's loader library, found at run time: beside the executable
// first, then on the normal search path. Without it there is no runtime.
#pragma once

#include <windows.h>

#include "host/webview2/abi.h"

namespace orvix::host::webview2 {

using CreateEnvironmentWithOptionsFn = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
using GetAvailableBrowserVersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_folder,
                                                              LPWSTR* version);

struct Loader {
  CreateEnvironmentWithOptionsFn create_environment = nullptr;
  GetAvailableBrowserVersionFn available_version = nullptr;
};

// Loaded once per process and kept for its lifetime (the engine's objects
// live in code it brings in). Null when the library or an export is missing.
const Loader* loader();

// True when the loader reports a usable runtime; the version text is freed
// and otherwise ignored.
bool probe_runtime(const Loader* loader);

}  // namespace orvix::host::webview2

namespace orvix::host {

// Asked once when the run loop is created; later calls return that answer.
bool webview2_runtime_available();

}  // namespace orvix::host
