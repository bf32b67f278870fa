#include "host/engine/settings_plan.h"

namespace orvix::host {

int settings_interface_version(Setting setting) {
  switch (setting) {
    case Setting::kUserAgent:
      return 2;
    case Setting::kAreBrowserAcceleratorKeysEnabled:
      return 3;
    case Setting::kIsGeneralAutofillEnabled:
      return 4;
    case Setting::kIsPinchZoomEnabled:
      return 5;
    case Setting::kIsSwipeNavigationEnabled:
      return 6;
    case Setting::kIsNonClientRegionSupportEnabled:
      return 9;
    default:
      return 1;
  }
}

const char* setting_name(Setting setting) {
  switch (setting) {
    case Setting::kIsStatusBarEnabled:
      return "IsStatusBarEnabled";
    case Setting::kAreDefaultContextMenusEnabled:
      return "AreDefaultContextMenusEnabled";
    case Setting::kIsZoomControlEnabled:
      return "IsZoomControlEnabled";
    case Setting::kAreDevToolsEnabled:
      return "AreDevToolsEnabled";
    case Setting::kIsScriptEnabled:
      return "IsScriptEnabled";
    case Setting::kUserAgent:
      return "UserAgent";
    case Setting::kAreBrowserAcceleratorKeysEnabled:
      return "AreBrowserAcceleratorKeysEnabled";
    case Setting::kIsGeneralAutofillEnabled:
      return "IsGeneralAutofillEnabled";
    case Setting::kIsPinchZoomEnabled:
      return "IsPinchZoomEnabled";
    case Setting::kIsSwipeNavigationEnabled:
      return "IsSwipeNavigationEnabled";
    case Setting::kIsNonClientRegionSupportEnabled:
      return "IsNonClientRegionSupportEnabled";
  }
  return "?";
}

std::vector<SettingCall> settings_plan(const WebViewOptions& options) {
  // Developer tools stay off whatever the record says; the user agent and the
  // accelerator keys are only touched when they differ from the engine's own.
  std::vector<SettingCall> plan;
  plan.reserve(11);
  plan.push_back({Setting::kIsStatusBarEnabled, false});
  plan.push_back({Setting::kAreDefaultContextMenusEnabled, true});
  plan.push_back({Setting::kIsZoomControlEnabled, options.zoom_hotkeys_enabled});
  plan.push_back({Setting::kAreDevToolsEnabled, false});
  plan.push_back({Setting::kIsScriptEnabled, !options.javascript_disabled});
  if (options.user_agent) plan.push_back({Setting::kUserAgent, false, *options.user_agent});
  if (!options.browser_accelerator_keys_enabled) {
    plan.push_back({Setting::kAreBrowserAcceleratorKeysEnabled, false});
  }
  plan.push_back({Setting::kIsGeneralAutofillEnabled, options.general_autofill_enabled});
  plan.push_back({Setting::kIsPinchZoomEnabled, options.zoom_hotkeys_enabled});
  plan.push_back({Setting::kIsSwipeNavigationEnabled, false});
  plan.push_back({Setting::kIsNonClientRegionSupportEnabled, true});
  return plan;
}

}  // namespace orvix::host
