// A stand-in for the web engine runtime: our own implementation of the
// declared interfaces. It records every call with its arguments, completes
// asynchronous operations later through the UI thread's message loop (as the
// runtime does), and lets a test raise the engine's events.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/webview2/abi.h"
#include "host/webview2/loader.h"

namespace orvix::host::webview2::fake {

struct FakeConfig {
  bool runtime_installed = true;
  HRESULT environment_result = S_OK;
  bool environment_completes = true;  // false: the completion never arrives
  HRESULT controller_result = S_OK;
  bool environment10 = true;
  bool controller_options3 = true;
  bool controller4 = true;
  int webview_version = 22;       // highest ICoreWebView2_N answered; 1 is the base only
  int settings_version = 9;       // highest ICoreWebView2SettingsN answered
  std::string failing_call;       // a journal method name ("put_IsScriptEnabled") that fails
  bool refuse_responses = false;  // CreateWebResourceResponse fails except for status 400
  // A failure: a request body's stream gives its bytes, then fails with it,
  // as a connection that breaks part way does.
  HRESULT body_read_result = S_OK;
};

// Every call, as "Interface.Method(arguments)", in call order. Thread-safe.
class Journal {
 public:
  void record(std::string entry);
  std::vector<std::string> entries() const;
  void clear();
  // Also appends each entry to this file (for the stand-in loader library).
  void mirror_to(std::string path);

 private:
  mutable std::mutex lock_;
  std::vector<std::string> entries_;
  std::string mirror_;
};

Journal& journal();
// A string argument as the journal shows it: "null" for a null pointer.
std::string journal_text(PCWSTR value);
FakeConfig& config();
// Forgets the previous web view and journal and applies `config`.
void reset(FakeConfig config = {});

// The loader's two entry points, and a Loader pointing at them.
HRESULT STDAPICALLTYPE get_available_browser_version(PCWSTR browser_folder, LPWSTR* version);
HRESULT STDAPICALLTYPE create_environment_with_options(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
const Loader* fake_loader();

// What became of a raised resource request.
struct ResourceOutcome {
  bool deferred = false;
  bool completed = false;  // the deferral was completed
  bool has_response = false;
  int status = 0;
  std::string reason;
  std::string headers;
  std::string body;
};

struct DownloadOutcome {
  bool handled = false;
  bool cancelled = false;
  std::string path;
};

// Raising events on the current web view (UI thread only). Each returns what
// the host's handler set on the event's arguments.
bool raise_navigation_starting(const std::string& uri);  // true: cancelled
bool raise_new_window(const std::string& uri);           // true: handled
DownloadOutcome raise_download(const std::string& uri, const std::string& proposed_path);
std::shared_ptr<ResourceOutcome> raise_resource_request(
    const std::string& method, const std::string& uri,
    std::vector<std::pair<std::string, std::string>> headers, const std::string& body);
// Without a text the message is not a string (TryGetWebMessageAsString fails).
void raise_web_message(const std::string& source, const std::optional<std::string>& text);
void raise_close_requested();
void raise_content_loading();
void raise_navigation_completed();
// Results handed to ExecuteScript callers.
void set_script_result(std::string json);

// The runtime's objects belong to the UI thread: each Release made on another
// thread than the object's creator, as the object's kind
// ("Deferral", "WebResourceRequestedEventArgs", "Environment", ...), since
// the last reset.
std::vector<std::string> off_thread_releases();
// How many objects of a kind are alive now.
int live_objects(const std::string& type);

// The engine's own window inside the host window (null before a controller).
HWND engine_window();
bool has_web_view();

}  // namespace orvix::host::webview2::fake
