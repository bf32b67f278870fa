#include "manifest/app_context.h"

#include <gtest/gtest.h>

#include "manifest/context_thread.h"
#include "manifest/default_icon.h"

namespace orvix::manifest {
namespace {

TEST(AppContext, BuildsOnTheContextThreadAndMovesToTheCaller) {
  const auto outcome = run_on_context_thread<AppContext>(
      "generated velmora-shell context creation",
      [] { return build_app_context(assets::embedded_asset_table()); });
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  ASSERT_TRUE(outcome->ok()) << outcome->error();
  const AppContext& context = outcome->value();

  EXPECT_EQ(context.manifest.identifier, "com.orvix.desktop");
  EXPECT_EQ(context.package_info.package_name, "orvix-desktop");
  EXPECT_EQ(context.default_window_icon.data(), default_window_icon().data());
  EXPECT_EQ(context.assets, &assets::embedded_asset_table());
  EXPECT_TRUE(context.global_api_scripts.empty());
  ASSERT_NE(context.permissions, nullptr);
  EXPECT_FALSE(context.permissions->has_app_manifest());
  // Every manifest key is compiled in; the table grants nothing.
  EXPECT_EQ(context.permissions->manifests().size(), 11u);
  EXPECT_FALSE(context.permissions
                   ->resolve_access("plugin:opener|open_url", "main", "main",
                                    bridge::RequestOrigin::make_remote("https://velmora.ai/"))
                   .has_value());
}

TEST(AppContext, AMalformedBuiltInTextIsReportedAsAFailure) {
  BuiltinTexts texts;
  texts.home_page_url = "not a url";
  const auto outcome = run_on_context_thread<AppContext>(
      "generated velmora-shell context creation",
      [&] { return build_app_context(assets::embedded_asset_table(), texts); });
  ASSERT_TRUE(outcome.ok());
  ASSERT_FALSE(outcome->ok());
  EXPECT_NE(outcome->error().find("not a url"), std::string::npos) << outcome->error();
}

}  // namespace
}  // namespace orvix::manifest
