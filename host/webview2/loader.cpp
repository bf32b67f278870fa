#include "host/webview2/loader.h"

#include <string>

namespace orvix::host::webview2 {
namespace {

constexpr wchar_t kLoaderDll[] = L"WebView2Loader.dll";

std::wstring executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

HMODULE load_library() {
  // The copy beside the executable wins, so a packaged loader is never
  // shadowed by another one on the search path.
  const std::wstring folder = executable_folder();
  if (!folder.empty()) {
    if (HMODULE module = LoadLibraryW((folder + kLoaderDll).c_str())) return module;
  }
  return LoadLibraryW(kLoaderDll);
}

template <typename Fn>
Fn export_of(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Loader load() {
  Loader l;
  HMODULE module = load_library();
  if (!module) return l;
  l.create_environment =
      export_of<CreateEnvironmentWithOptionsFn>(module, "CreateCoreWebView2EnvironmentWithOptions");
  l.available_version = export_of<GetAvailableBrowserVersionFn>(
      module, "GetAvailableCoreWebView2BrowserVersionString");
  return l;
}

}  // namespace

const Loader* loader() {
  static const Loader loaded = load();
  if (!loaded.create_environment || !loaded.available_version) return nullptr;
  return &loaded;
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
  static const bool available = webview2::probe_runtime(webview2::loader());
  return available;
}

}  // namespace orvix::host
