// The recording double as a runtime folder's client library
// (EBWebView\x64\EmbeddedBrowserWebView.dll): the creation entry point the
// client's loader calls, and DllCanUnloadNow. Environment variables steer it,
// since the executable under test takes no options; they are read at each call:
//   VELMORA_FAKE_WEBVIEW2_JOURNAL         file that receives every recorded call
//   VELMORA_FAKE_WEBVIEW2_FAIL_CREATIONS  N: the next N creations complete with
//                                         E_FAIL; each one counts the variable
//                                         down, so a retry sees the new value
//   VELMORA_FAKE_WEBVIEW2_REFUSE          "1": the entry point fails at once
//                                         (E_ACCESSDENIED) and starts nothing
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"
#include "dev-runtimes/recording/fake_runtime.h"
#include "host/win32/com_ptr.h"

namespace fake = orvix::host::webview2::fake;
using orvix::host::ComPtr;
using orvix::host::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
using orvix::host::webview2::ICoreWebView2EnvironmentOptions;

namespace {

// Once a creation has started, the double's objects, its queue window and its
// journal live in this library until the process ends.
bool g_started = false;

// From the process environment itself (not the C runtime's copy taken at
// start), so a variable the client or a test set later is seen.
std::string variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  if (length == 0 || length >= 1024) return "";
  return orvix::narrow(std::wstring_view(value, length));
}

void mirror_journal() {
  const std::string path = variable(L"VELMORA_FAKE_WEBVIEW2_JOURNAL");
  if (!path.empty()) fake::journal().mirror_to(path);
}

// True when this creation is to fail; counts the variable down. The process
// environment is shared with the client, which is what lets a test set it.
bool take_failure() {
  const int left = std::atoi(variable(L"VELMORA_FAKE_WEBVIEW2_FAIL_CREATIONS").c_str());
  if (left <= 0) return false;
  SetEnvironmentVariableW(L"VELMORA_FAKE_WEBVIEW2_FAIL_CREATIONS",
                          std::to_wstring(left - 1).c_str());
  return true;
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_kind, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  mirror_journal();
  fake::journal().record("Runtime.CreateWebViewEnvironmentWithOptionsInternal(" +
                         std::string(check_running_instance ? "1" : "0") + ", " +
                         std::to_string(runtime_kind) + ", " +
                         fake::journal_text(user_data_folder) + ")");
  if (variable(L"VELMORA_FAKE_WEBVIEW2_REFUSE") == "1") return E_ACCESSDENIED;
  fake::config().environment_result = take_failure() ? E_FAIL : S_OK;
  ComPtr<ICoreWebView2EnvironmentOptions> typed;
  if (options) {
    options->QueryInterface(ICoreWebView2EnvironmentOptions::kIid,
                            reinterpret_cast<void**>(typed.put()));
  }
  g_started = true;
  return fake::create_environment_with_options(nullptr, user_data_folder, typed.get(), handler);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  const HRESULT answer = g_started ? S_FALSE : S_OK;
  fake::journal().record(std::string("Runtime.DllCanUnloadNow(") +
                         (answer == S_OK ? "S_OK" : "S_FALSE") + ")");
  return answer;
}
