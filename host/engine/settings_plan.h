// The engine settings applied to every new web view, in the order they are
// applied, each tagged with the settings interface version that offers it.
#pragma once

#include <string>
#include <vector>

#include "host/engine/web_view_options.h"

namespace orvix::host {

enum class Setting {
  kIsStatusBarEnabled,
  kAreDefaultContextMenusEnabled,
  kIsZoomControlEnabled,
  kAreDevToolsEnabled,
  kIsScriptEnabled,
  kUserAgent,
  kAreBrowserAcceleratorKeysEnabled,
  kIsGeneralAutofillEnabled,
  kIsPinchZoomEnabled,
  kIsSwipeNavigationEnabled,
  kIsNonClientRegionSupportEnabled,
};

struct SettingCall {
  Setting setting;
  bool flag = false;  // every setter but the user agent takes a flag
  std::string text;   // the user agent
  friend bool operator==(const SettingCall&, const SettingCall&) = default;
};

// 1 for the base settings interface, N for ICoreWebView2SettingsN. A web view
// whose runtime lacks that version skips the call.
int settings_interface_version(Setting setting);

const char* setting_name(Setting setting);

std::vector<SettingCall> settings_plan(const WebViewOptions& options);

}  // namespace orvix::host
