#include "host/webview2/environment_options.h"

#include <optional>
#include <vector>

#include "base/text.h"
#include "host/webview2/co_string.h"
#include "host/webview2/com_object.h"

namespace orvix::host::webview2 {
namespace {

// The engine frees every string we hand out with CoTaskMemFree.
HRESULT hand_out(const std::optional<std::wstring>& value, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!value) return S_OK;
  *out = copy_to_co_string(*value);
  return *out ? S_OK : E_OUTOFMEMORY;
}

template <typename T>
HRESULT get_value(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

std::optional<std::wstring> stored(LPCWSTR value) {
  if (!value) return std::nullopt;
  return std::wstring(value);
}

class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions2,
                       ICoreWebView2EnvironmentOptions3, ICoreWebView2EnvironmentOptions4,
                       ICoreWebView2EnvironmentOptions5, ICoreWebView2EnvironmentOptions6,
                       ICoreWebView2EnvironmentOptions7, ICoreWebView2EnvironmentOptions8> {
 public:
  explicit EnvironmentOptions(const EnvironmentPlan& plan)
      : arguments_(widen(plan.browser_arguments)),
        language_(std::wstring(plan.language.begin(), plan.language.end())),
        extensions_(plan.browser_extensions_enabled),
        scroll_bar_style_(plan.scroll_bar_style == ScrollBarStyle::kFluentOverlay
                              ? kScrollbarStyleFluentOverlay
                              : kScrollbarStyleDefault) {}

  ~EnvironmentOptions() override {
    for (auto* registration : registrations_) registration->Release();
  }

  // ICoreWebView2EnvironmentOptions
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return hand_out(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    arguments_ = stored(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return hand_out(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = stored(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return hand_out(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    target_version_ = stored(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    return get_value(single_sign_on_, allow);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions2
  HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL* value) override {
    return get_value(exclusive_folder_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL value) override {
    exclusive_folder_ = value;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions3
  HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) override {
    return get_value(crash_reporting_, value);
  }
  HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) override {
    crash_reporting_ = value;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions4
  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (!count || !registrations) return E_POINTER;
    *count = 0;
    *registrations = nullptr;
    if (registrations_.empty()) return S_OK;
    const size_t bytes = registrations_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*);
    auto* array = static_cast<ICoreWebView2CustomSchemeRegistration**>(CoTaskMemAlloc(bytes));
    if (!array) return E_OUTOFMEMORY;
    for (size_t i = 0; i < registrations_.size(); ++i) {
      registrations_[i]->AddRef();
      array[i] = reinterpret_cast<ICoreWebView2CustomSchemeRegistration*>(registrations_[i]);
    }
    *count = static_cast<UINT32>(registrations_.size());
    *registrations = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 count, ICoreWebView2CustomSchemeRegistration** registrations) override {
    if (count && !registrations) return E_POINTER;
    std::vector<IUnknown*> incoming;
    for (UINT32 i = 0; i < count; ++i) {
      auto* unknown = reinterpret_cast<IUnknown*>(registrations[i]);
      unknown->AddRef();
      incoming.push_back(unknown);
    }
    for (auto* registration : registrations_) registration->Release();
    registrations_ = std::move(incoming);
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions5
  HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL* value) override {
    return get_value(tracking_prevention_, value);
  }
  HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL value) override {
    tracking_prevention_ = value;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions6
  HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) override {
    return get_value(extensions_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) override {
    extensions_ = value;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions7
  HRESULT STDMETHODCALLTYPE get_ChannelSearchKind(ChannelSearchKind* value) override {
    return get_value(channel_search_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ChannelSearchKind(ChannelSearchKind value) override {
    channel_search_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReleaseChannels(ReleaseChannels* value) override {
    return get_value(release_channels_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ReleaseChannels(ReleaseChannels value) override {
    release_channels_ = value;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions8
  HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(ScrollbarStyle* value) override {
    return get_value(scroll_bar_style_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(ScrollbarStyle value) override {
    scroll_bar_style_ = value;
    return S_OK;
  }

 private:
  // Held as IUnknown: we only keep and hand back the caller's objects.
  std::vector<IUnknown*> registrations_;
  std::optional<std::wstring> arguments_;
  std::optional<std::wstring> language_;
  std::optional<std::wstring> target_version_ = widen(kTargetCompatibleBrowserVersion);
  BOOL single_sign_on_ = FALSE;
  BOOL exclusive_folder_ = FALSE;
  BOOL crash_reporting_ = FALSE;
  BOOL tracking_prevention_ = TRUE;
  BOOL extensions_ = FALSE;
  ChannelSearchKind channel_search_ = kChannelSearchMostStable;
  ReleaseChannels release_channels_ = static_cast<ReleaseChannels>(kAllReleaseChannels);
  ScrollbarStyle scroll_bar_style_ = kScrollbarStyleDefault;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(const EnvironmentPlan& plan) {
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(plan));
}

}  // namespace orvix::host::webview2
