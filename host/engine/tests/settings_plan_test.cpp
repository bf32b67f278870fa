#include "host/engine/settings_plan.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

TEST(SettingsPlan, MainWindowInOrderWithValues) {
  const std::vector<SettingCall> expected = {
      {Setting::kIsStatusBarEnabled, false},
      {Setting::kAreDefaultContextMenusEnabled, true},
      {Setting::kIsZoomControlEnabled, false},
      {Setting::kAreDevToolsEnabled, false},
      {Setting::kIsScriptEnabled, true},
      {Setting::kIsGeneralAutofillEnabled, true},
      {Setting::kIsPinchZoomEnabled, false},
      {Setting::kIsSwipeNavigationEnabled, false},
      {Setting::kIsNonClientRegionSupportEnabled, true},
  };
  EXPECT_EQ(settings_plan(WebViewOptions{}), expected);
}

TEST(SettingsPlan, OptionalCallsAppearOnlyWhenDeclared) {
  WebViewOptions options;
  options.user_agent = "Agent/1";
  options.browser_accelerator_keys_enabled = false;
  options.zoom_hotkeys_enabled = true;
  options.javascript_disabled = true;
  options.general_autofill_enabled = false;
  const std::vector<SettingCall> expected = {
      {Setting::kIsStatusBarEnabled, false},
      {Setting::kAreDefaultContextMenusEnabled, true},
      {Setting::kIsZoomControlEnabled, true},
      {Setting::kAreDevToolsEnabled, false},
      {Setting::kIsScriptEnabled, false},
      {Setting::kUserAgent, false, "Agent/1"},
      {Setting::kAreBrowserAcceleratorKeysEnabled, false},
      {Setting::kIsGeneralAutofillEnabled, false},
      {Setting::kIsPinchZoomEnabled, true},
      {Setting::kIsSwipeNavigationEnabled, false},
      {Setting::kIsNonClientRegionSupportEnabled, true},
  };
  EXPECT_EQ(settings_plan(options), expected);
}

TEST(SettingsPlan, InterfaceVersionOfEachSetting) {
  const std::pair<Setting, int> cases[] = {
      {Setting::kIsStatusBarEnabled, 1},
      {Setting::kAreDevToolsEnabled, 1},
      {Setting::kIsScriptEnabled, 1},
      {Setting::kUserAgent, 2},
      {Setting::kAreBrowserAcceleratorKeysEnabled, 3},
      {Setting::kIsGeneralAutofillEnabled, 4},
      {Setting::kIsPinchZoomEnabled, 5},
      {Setting::kIsSwipeNavigationEnabled, 6},
      {Setting::kIsNonClientRegionSupportEnabled, 9},
  };
  for (auto [setting, version] : cases) {
    EXPECT_EQ(settings_interface_version(setting), version) << setting_name(setting);
  }
}

TEST(DefaultBackground, TransparentWinsAndAlphaIsForcedToTheEngineRange) {
  WebViewOptions options;
  EXPECT_EQ(default_background(options), std::nullopt);
  options.background_color = Rgba{10, 20, 30, 128};
  EXPECT_EQ(default_background(options), (Argb{255, 10, 20, 30}));
  options.background_color = Rgba{10, 20, 30, 0};
  EXPECT_EQ(default_background(options), (Argb{0, 10, 20, 30}));
  options.transparent = true;
  EXPECT_EQ(default_background(options), (Argb{0, 0, 0, 0}));
}

}  // namespace
}  // namespace orvix::host
