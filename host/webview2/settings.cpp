#include "host/webview2/settings.h"

#include "base/text.h"

namespace orvix::host::webview2 {
namespace {

template <typename Versioned, typename Call>
HRESULT through(const ComPtr<ICoreWebView2Settings>& settings, Call call) {
  auto versioned = settings.query<Versioned>();
  return versioned ? call(versioned.get()) : S_OK;
}

}  // namespace

HRESULT apply_setting(const ComPtr<ICoreWebView2Settings>& settings, const SettingCall& call) {
  const BOOL flag = call.flag ? TRUE : FALSE;
  switch (call.setting) {
    case Setting::kIsStatusBarEnabled:
      return settings->put_IsStatusBarEnabled(flag);
    case Setting::kAreDefaultContextMenusEnabled:
      return settings->put_AreDefaultContextMenusEnabled(flag);
    case Setting::kIsZoomControlEnabled:
      return settings->put_IsZoomControlEnabled(flag);
    case Setting::kAreDevToolsEnabled:
      return settings->put_AreDevToolsEnabled(flag);
    case Setting::kIsScriptEnabled:
      return settings->put_IsScriptEnabled(flag);
    case Setting::kUserAgent:
      return through<ICoreWebView2Settings2>(
          settings, [&](auto* s) { return s->put_UserAgent(widen(call.text).c_str()); });
    case Setting::kAreBrowserAcceleratorKeysEnabled:
      return through<ICoreWebView2Settings3>(
          settings, [&](auto* s) { return s->put_AreBrowserAcceleratorKeysEnabled(flag); });
    case Setting::kIsGeneralAutofillEnabled:
      return through<ICoreWebView2Settings4>(
          settings, [&](auto* s) { return s->put_IsGeneralAutofillEnabled(flag); });
    case Setting::kIsPinchZoomEnabled:
      return through<ICoreWebView2Settings5>(
          settings, [&](auto* s) { return s->put_IsPinchZoomEnabled(flag); });
    case Setting::kIsSwipeNavigationEnabled:
      return through<ICoreWebView2Settings6>(
          settings, [&](auto* s) { return s->put_IsSwipeNavigationEnabled(flag); });
    case Setting::kIsNonClientRegionSupportEnabled:
      return through<ICoreWebView2Settings9>(
          settings, [&](auto* s) { return s->put_IsNonClientRegionSupportEnabled(flag); });
  }
  return E_INVALIDARG;
}

}  // namespace orvix::host::webview2
