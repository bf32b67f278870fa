// The runtime folder's client library: the creation entry point the client's
// loader calls, and DllCanUnloadNow.
#include <windows.h>

#include "dev-runtimes/chromium/dll/environment.h"
#include "dev-runtimes/common/engine_object.h"
#include "dev-runtimes/common/guard.h"

namespace dll = orvix::chromium::dll;

extern "C" HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool /*check_running_instance*/, int /*runtime_kind*/, PCWSTR user_data_folder,
    IUnknown* options,
    orvix::host::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return dll::guarded<HRESULT>(
      E_UNEXPECTED, [&] { return dll::create_environment(user_data_folder, options, handler); });
}

// Once started, the library's queue window, threads and browser live until
// the process ends.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return dll::runtime_started() || dll::live_objects() > 0 ? S_FALSE : S_OK;
}
