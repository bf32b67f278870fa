#include "manifest/window_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "manifest/manifest.h"

namespace orvix::manifest {
namespace {

using Json = nlohmann::ordered_json;

// The main window's record in its serialised form: every key, in the declared
// order, with the main window's value.
TEST(WindowConfig, MainWindowSerialisesEveryKeyInOrder) {
  const auto config = main_window_config(BuiltinTexts{});
  ASSERT_TRUE(config.ok()) << config.error();
  const Json j = Json::parse(serialize_window_config(*config));

  const std::pair<const char*, Json> expected[] = {
      {"label", "main"},
      {"create", true},
      {"url", "https://velmora.ai/"},
      {"userAgent", nullptr},
      {"dragDropEnabled", true},
      {"center", false},
      {"x", nullptr},
      {"y", nullptr},
      {"width", 1280.0},
      {"height", 860.0},
      {"minWidth", 960.0},
      {"minHeight", 640.0},
      {"maxWidth", nullptr},
      {"maxHeight", nullptr},
      {"preventOverflow", nullptr},
      {"resizable", true},
      {"maximizable", true},
      {"minimizable", true},
      {"closable", true},
      {"title", "VelmoraAI · AI 应用精选与定制服务平台"},
      {"fullscreen", false},
      {"focus", true},
      {"focusable", true},
      {"transparent", false},
      {"maximized", false},
      {"visible", true},
      {"decorations", true},
      {"alwaysOnBottom", false},
      {"alwaysOnTop", false},
      {"visibleOnAllWorkspaces", false},
      {"contentProtected", false},
      {"skipTaskbar", false},
      {"windowClassname", nullptr},
      {"theme", nullptr},
      {"titleBarStyle", "Visible"},
      {"trafficLightPosition", nullptr},
      {"hiddenTitle", false},
      {"acceptFirstMouse", false},
      {"tabbingIdentifier", nullptr},
      {"additionalBrowserArgs", nullptr},
      {"shadow", true},
      {"windowEffects", nullptr},
      {"incognito", false},
      {"parent", nullptr},
      {"proxyUrl", nullptr},
      {"zoomHotkeysEnabled", false},
      {"browserExtensionsEnabled", false},
      {"useHttpsScheme", false},
      {"devtools", nullptr},
      {"backgroundColor", nullptr},
      {"backgroundThrottling", nullptr},
      {"javascriptDisabled", false},
      {"allowLinkPreview", true},
      {"disableInputAccessoryView", false},
      {"dataStoreIdentifier", nullptr},
      {"dataDirectory", nullptr},
      {"scrollBarStyle", "default"},
      {"activityName", nullptr},
      {"createdByActivityName", nullptr},
      {"requestedBySceneIdentifier", nullptr},
      {"generalAutofillEnabled", true},
  };
  ASSERT_EQ(j.size(), std::size(expected));
  size_t i = 0;
  for (const auto& [key, value] : j.items()) {
    EXPECT_EQ(key, expected[i].first) << "position " << i;
    EXPECT_EQ(value, expected[i].second) << key;
    ++i;
  }
}

TEST(WindowConfig, SerialisesSetOptionalValuesInTheirForms) {
  WindowConfig c;
  c.url = AppPath{"index.html"};
  c.prevent_overflow = OverflowMargin{10, 20};
  c.theme = Theme::Dark;
  c.background_color = Rgba{1, 2, 3, 4};
  c.scroll_bar_style = ScrollBarStyle::FluentOverlay;
  c.background_throttling = BackgroundThrottling::Suspend;
  const Json j = Json::parse(serialize_window_config(c));
  EXPECT_EQ(j["url"], "index.html");
  EXPECT_EQ(j["preventOverflow"], (Json{{"width", 10}, {"height", 20}}));
  EXPECT_EQ(j["theme"], "dark");
  EXPECT_EQ(j["backgroundColor"], Json::array({1, 2, 3, 4}));
  EXPECT_EQ(j["scrollBarStyle"], "fluentOverlay");
  EXPECT_EQ(j["backgroundThrottling"], "suspend");
}

}  // namespace
}  // namespace orvix::manifest
