// The engine's loader: the two entry points the host calls, to ask whether a
// runtime is present and to create the environment. They are our own,
// compiled into the executable (runtime discovery in host/loader, the
// machine's answers in loader_system.h). Microsoft's WebView2Loader.dll is
// used instead only when it sits beside the executable, loaded from there by
// its full path: never from the current folder or the search path.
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

// Chosen once per process and kept for its lifetime (the engine's objects
// live in code a loader brings in): Microsoft's beside the executable when it
// is there with both exports, otherwise ours. Never null.
const Loader* loader();

// Our own loader, whatever lies beside the executable.
const Loader* built_in_loader();

// The runtime client library's creation entry point
// (CreateWebViewEnvironmentWithOptionsInternal).
using CreateWebViewEnvironmentFn =
    HRESULT(STDAPICALLTYPE*)(bool check_running_instance, int runtime_kind, PCWSTR user_data_folder,
                             IUnknown* environment_options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// Starts a creation through `entry` as the loader does: the completion that
// reaches `handler` carries the environment as ICoreWebView2Environment (or
// E_NOINTERFACE), and a completion reporting a failure is retried once.
HRESULT create_through_runtime(CreateWebViewEnvironmentFn entry, int runtime_kind,
                               PCWSTR user_data_folder, IUnknown* options,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// True when the loader reports a usable runtime; the version text is freed
// and otherwise ignored.
bool probe_runtime(const Loader* loader);

}  // namespace orvix::host::webview2

namespace orvix::host {

// Asked once when the run loop is created; later calls return that answer.
bool webview2_runtime_available();

}  // namespace orvix::host
