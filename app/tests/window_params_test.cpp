#include "app/window_params.h"

#include <gtest/gtest.h>

#include "manifest/default_icon.h"
#include "manifest/manifest.h"

namespace orvix::app {
namespace {

TEST(WindowParams, MainWindowRecord) {
  const auto config = manifest::main_window_config(manifest::BuiltinTexts{});
  ASSERT_TRUE(config.ok()) << config.error();
  const auto icon = manifest::default_window_icon();
  const host::WindowParams params = window_params_from(*config, icon, 16);
  EXPECT_EQ(params.label, "main");
  EXPECT_EQ(params.title, "VelmoraAI · AI 应用精选与定制服务平台");
  EXPECT_FALSE(params.class_name.has_value());
  EXPECT_DOUBLE_EQ(params.inner_size.width, 1280);
  EXPECT_DOUBLE_EQ(params.inner_size.height, 860);
  EXPECT_EQ(host::to_physical(*params.constraints.min_width, 1.5), 1440);
  EXPECT_EQ(host::to_physical(*params.constraints.min_height, 1.5), 960);
  EXPECT_FALSE(params.constraints.max_width || params.constraints.max_height);
  host::WindowFlags expected;
  expected.visible = true;
  EXPECT_EQ(params.flags, expected);
  EXPECT_EQ(host::creation_styles(params.flags), (host::WindowStyles{0x04CF0000, 0x00040110}));
  EXPECT_FALSE(params.preferred_theme || params.background || params.skip_taskbar);
  ASSERT_TRUE(params.icon.has_value());
  EXPECT_EQ(params.icon->rgba.data(), icon.data());  // refers to the bytes, no copy
  EXPECT_EQ(params.icon->width, 16u);
}

TEST(WindowParams, RecordFieldsThatChangeTheWindow) {
  manifest::WindowConfig config;
  config.resizable = false;
  config.focus = false;
  config.parent = "main";
  config.theme = manifest::Theme::Dark;
  config.background_color = manifest::Rgba{1, 2, 3, 4};
  config.window_classname = "Other";
  config.max_width = 2000;
  const host::WindowParams params = window_params_from(config, {}, 0);
  EXPECT_FALSE(params.flags.resizable);
  EXPECT_FALSE(params.flags.focused_at_show);
  EXPECT_FALSE(params.flags.top_level);
  EXPECT_EQ(params.preferred_theme, host::Theme::kDark);
  ASSERT_TRUE(params.background.has_value());
  EXPECT_EQ(params.background->b, 3);
  EXPECT_EQ(params.class_name, "Other");
  EXPECT_EQ(host::to_physical(*params.constraints.max_width, 1.0), 2000);
  EXPECT_FALSE(params.icon.has_value());
}

}  // namespace
}  // namespace orvix::app
