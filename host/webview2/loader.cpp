#include "host/webview2/loader.h"

#include <map>
#include <string>
#include <variant>

#include "base/startup_trace.h"
#include "base/text.h"
#include "host/loader/discovery.h"
#include "host/loader/settings.h"
#include "host/webview2/co_string.h"
#include "host/webview2/com_object.h"
#include "host/webview2/loader_system.h"
#include "host/win32/handles.h"
#include "host/win32/system_api.h"

namespace orvix::host::webview2 {
namespace {

constexpr wchar_t kMicrosoftLoader[] = L"WebView2Loader.dll";
constexpr char kCreateEntryPoint[] = "CreateWebViewEnvironmentWithOptionsInternal";

using DllCanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

template <typename Fn>
Fn export_of(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HRESULT from_discovery(loader::DiscoveryError error) {
  return error == loader::DiscoveryError::not_supported ? HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)
                                                        : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

std::optional<std::string> text_of(PCWSTR text) {
  if (!text) return std::nullopt;
  return narrow(text);
}

// The caller's channel choices, when its options carry them.
void read_channel_options(ICoreWebView2EnvironmentOptions* options,
                          loader::CallerArguments& caller) {
  if (!options) return;
  ComPtr<ICoreWebView2EnvironmentOptions7> channels;
  options->QueryInterface(ICoreWebView2EnvironmentOptions7::kIid,
                          reinterpret_cast<void**>(channels.put()));
  if (!channels) return;
  ChannelSearchKind kind{};
  if (SUCCEEDED(channels->get_ChannelSearchKind(&kind))) {
    caller.least_stable_first = static_cast<int>(kind) == 1;
  }
  ReleaseChannels mask{};
  if (SUCCEEDED(channels->get_ReleaseChannels(&mask)) && static_cast<int>(mask) != 0) {
    caller.release_channels = static_cast<loader::ChannelMask>(mask);
  }
}

struct Located {
  loader::LoaderSettings settings;
  std::variant<loader::Runtime, loader::DiscoveryError> runtime;
};

Located locate(PCWSTR browser_folder, PCWSTR user_data_folder,
               ICoreWebView2EnvironmentOptions* options) {
  const Win32System system;
  const loader::ProcessIdentity process = current_process();
  loader::CallerArguments caller{text_of(browser_folder), text_of(user_data_folder), {}, false};
  read_channel_options(options, caller);
  Located located{loader::resolve_settings(system, process, caller),
                  loader::DiscoveryError::not_found};
  located.runtime = loader::find_runtime(system, process, located.settings, runtime_architecture());
  return located;
}

// The runtime client libraries this process loaded. One stays loaded while it
// says it cannot be unloaded (its objects are alive); otherwise it is freed
// before the next creation, or at once when its entry point refused to start.
class ClientLibraries {
 public:
  HMODULE load(const std::string& path) {
    release_unused();
    auto found = loaded_.find(path);
    if (found != loaded_.end()) return found->second.get();
    // By full path; its own dependencies resolve from its folder first.
    win32::UniqueModule module(
        LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module) return nullptr;
    HMODULE handle = module.get();
    loaded_.emplace(path, std::move(module));
    return handle;
  }

  void release_unused() {
    for (auto it = loaded_.begin(); it != loaded_.end();) {
      auto can_unload = export_of<DllCanUnloadNowFn>(it->second.get(), "DllCanUnloadNow");
      if (can_unload && can_unload() == S_OK) {
        it = loaded_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::map<std::string, win32::UniqueModule> loaded_;
};

ClientLibraries& client_libraries() {
  static ClientLibraries libraries;
  return libraries;
}

// Hands the created environment on as ICoreWebView2Environment, after one
// more attempt when the first completion reports a failure.
class RetryingCompletion final
    : public ComObject<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> {
 public:
  RetryingCompletion(CreateWebViewEnvironmentFn entry, int kind, PCWSTR user_data_folder,
                     IUnknown* options,
                     ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* target)
      : entry_(entry),
        kind_(kind),
        has_user_data_folder_(user_data_folder != nullptr),
        user_data_folder_(user_data_folder ? user_data_folder : L""),
        options_(ComPtr<IUnknown>::share(options)),
        target_(ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(target)) {
  }

  HRESULT start() {
    return entry_(true, kind_, has_user_data_folder_ ? user_data_folder_.c_str() : nullptr,
                  options_.get(), this);
  }

  HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Environment* created) override {
    if (FAILED(result) && !retried_) {
      retried_ = true;
      const HRESULT again = start();
      if (SUCCEEDED(again)) return S_OK;  // the retry's completion comes here later
      result = again;
    }
    if (FAILED(result)) return target_->Invoke(result, nullptr);
    ComPtr<ICoreWebView2Environment> environment;
    const HRESULT queried =
        created ? created->QueryInterface(ICoreWebView2Environment::kIid,
                                          reinterpret_cast<void**>(environment.put()))
                : E_NOINTERFACE;
    if (FAILED(queried)) return target_->Invoke(queried, nullptr);
    return target_->Invoke(S_OK, environment.get());
  }

 private:
  CreateWebViewEnvironmentFn entry_;
  int kind_;
  bool has_user_data_folder_;
  std::wstring user_data_folder_;
  ComPtr<IUnknown> options_;
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> target_;
  bool retried_ = false;
};

HRESULT STDAPICALLTYPE built_in_available_version(PCWSTR browser_folder, LPWSTR* version) {
  if (!version) return E_POINTER;
  *version = nullptr;
  const auto found =
      loader::available_runtime(Win32System(), current_process(),
                                {text_of(browser_folder), {}, {}, false}, runtime_architecture());
  if (const auto* error = std::get_if<loader::DiscoveryError>(&found)) {
    return from_discovery(*error);
  }
  *version = copy_to_co_string(widen(std::get<loader::AvailableRuntime>(found).version));
  return *version ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDAPICALLTYPE built_in_create_environment(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  const Located located = locate(browser_folder, user_data_folder, options);
  if (const auto* error = std::get_if<loader::DiscoveryError>(&located.runtime)) {
    return from_discovery(*error);
  }
  const loader::Runtime& runtime = std::get<loader::Runtime>(located.runtime);
  HMODULE library = client_libraries().load(runtime.client_library);
  if (!library) return HRESULT_FROM_WIN32(GetLastError());
  const auto entry = export_of<CreateWebViewEnvironmentFn>(library, kCreateEntryPoint);
  if (!entry) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  const std::wstring folder =
      located.settings.user_data_folder ? widen(*located.settings.user_data_folder) : L"";
  const HRESULT started = create_through_runtime(
      entry, static_cast<int>(runtime.kind),
      located.settings.user_data_folder ? folder.c_str() : nullptr, options, handler);
  // Nothing was started: the library may go if it holds nothing else.
  if (FAILED(started)) client_libraries().release_unused();
  return started;
}

// Microsoft's loader library, only from the executable's own folder, and in
// an elevated process only when a standard user cannot change it.
Loader beside_executable() {
  Loader l;
  const std::wstring executable = win32::executable_path();
  const size_t slash = executable.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return l;
  const std::wstring path = executable.substr(0, slash + 1) + kMicrosoftLoader;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return l;
  const loader::ProcessIdentity process = current_process();
  if (!loader::may_load_loader_library(process,
                                       process.elevated && writable_by_standard_user(path))) {
    return l;
  }
  win32::UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return l;
  l.create_environment = export_of<CreateEnvironmentWithOptionsFn>(
      module.get(), "CreateCoreWebView2EnvironmentWithOptions");
  l.available_version = export_of<GetAvailableBrowserVersionFn>(
      module.get(), "GetAvailableCoreWebView2BrowserVersionString");
  if (!l.create_environment || !l.available_version) return {};
  module.release();  // kept loaded for the life of the process
  return l;
}

}  // namespace

HRESULT create_through_runtime(
    CreateWebViewEnvironmentFn entry, int runtime_kind, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!entry) return E_POINTER;
  if (!handler) return E_POINTER;
  auto completion = ComPtr<RetryingCompletion>::adopt(
      new RetryingCompletion(entry, runtime_kind, user_data_folder, options, handler));
  return completion->start();
}

const Loader* built_in_loader() {
  static const Loader own{built_in_create_environment, built_in_available_version};
  return &own;
}

const Loader* loader() {
  static const Loader chosen = [] {
    const Loader microsoft = beside_executable();
    return microsoft.create_environment ? microsoft : *built_in_loader();
  }();
  return &chosen;
}

bool probe_runtime(const Loader* l) {
  if (!l) return false;
  LPWSTR version = nullptr;
  const HRESULT hr = l->available_version(nullptr, &version);
  // Some loader versions answer success with no version when nothing is
  // installed; without a version there is no runtime to start.
  const bool found = SUCCEEDED(hr) && version != nullptr;
  if (version) CoTaskMemFree(version);
  return found;
}

}  // namespace orvix::host::webview2

namespace orvix::host {

bool webview2_runtime_available() {
  static const bool available = [] {
    startup_mark("runtime check: start");
    const bool found = webview2::probe_runtime(webview2::loader());
    startup_mark("runtime check: done");
    return found;
  }();
  return available;
}

}  // namespace orvix::host
