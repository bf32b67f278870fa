#include "manifest/manifest.h"

#include <gtest/gtest.h>

#include "manifest/default_icon.h"

namespace orvix::manifest {
namespace {

TEST(Manifest, HoldsTheCompiledInValues) {
  const auto m = build_manifest(BuiltinTexts{});
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ(m->identifier, "com.orvix.desktop");
  EXPECT_EQ(m->product_name, "VelmoraAI");
  EXPECT_EQ(m->version, "1.0.0");
  EXPECT_FALSE(m->main_binary_name.has_value());

  ASSERT_EQ(m->app.windows.size(), 1u);
  EXPECT_EQ(m->app.windows[0].label, "main");
  EXPECT_FALSE(m->app.tray_icon.has_value());
  EXPECT_FALSE(m->app.with_global_api);

  const SecuritySettings& s = m->app.security;
  EXPECT_FALSE(s.csp.policy.has_value());
  EXPECT_EQ(std::get<bool>(s.csp.exemption), false);
  EXPECT_FALSE(s.freeze_prototype);
  EXPECT_EQ(s.pattern, PagePattern::Brownfield);

  ASSERT_TRUE(m->build.frontend.has_value());
  EXPECT_EQ(std::get<FrontendDirectory>(*m->build.frontend).path, "../dist");
  ASSERT_TRUE(m->build.dev_url.has_value());
  EXPECT_EQ(m->build.dev_url->serialize(), "https://velmora.ai/");

  EXPECT_EQ(m->packaging.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_FALSE(std::holds_alternative<FixedRuntime>(m->packaging.webview_runtime));
  for (const auto* text : {&m->packaging.publisher, &m->packaging.homepage, &m->packaging.copyright,
                           &m->packaging.license, &m->packaging.category,
                           &m->packaging.short_description, &m->packaging.long_description}) {
    EXPECT_FALSE(text->has_value());
  }
  EXPECT_TRUE(m->plugins.empty());
}

TEST(Manifest, StartUrlIsTheHomePageOverHttpsWithRootPath) {
  const auto w = main_window_config(BuiltinTexts{});
  ASSERT_TRUE(w.ok());
  const auto* external = std::get_if<ExternalUrl>(&w->url);
  ASSERT_NE(external, nullptr);
  EXPECT_EQ(external->url.scheme, "https");
  EXPECT_EQ(external->url.host, "velmora.ai");
  EXPECT_EQ(external->url.path, "/");
}

TEST(Manifest, PackageInformation) {
  const auto m = build_manifest(BuiltinTexts{});
  ASSERT_TRUE(m.ok());
  const auto p = build_package_info(*m, BuiltinTexts{});
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(p->name, "VelmoraAI");
  EXPECT_EQ(p->version, (SemVer{1, 0, 0, "", ""}));
  EXPECT_EQ(p->authors, "orvix");
  EXPECT_EQ(p->description, "VelmoraAI - AI 应用精选与定制服务平台（Windows 桌面版）");
  EXPECT_EQ(p->package_name, "orvix-desktop");
}

TEST(Manifest, MalformedBuiltInValuesFailConstruction) {
  struct Case {
    const char* what;
    BuiltinTexts texts;
  };
  BuiltinTexts bad_url;
  bad_url.home_page_url = "velmora.ai";
  BuiltinTexts bad_port;
  bad_port.home_page_url = "https://velmora.ai:99999/";
  BuiltinTexts bad_version;
  bad_version.version = "1.0";
  const Case cases[] = {{"url", bad_url}, {"port", bad_port}, {"version", bad_version}};
  for (const auto& c : cases) {
    const auto m = build_manifest(c.texts);
    const bool failed = !m.ok() || !build_package_info(*m, c.texts).ok();
    EXPECT_TRUE(failed) << c.what;
  }
}

TEST(DefaultIcon, IsSixteenBySixteenRgbaInReadOnlyData) {
  const auto icon = default_window_icon();
  EXPECT_EQ(icon.size(), 1024u);
  // Referenced, not copied: every call sees the same bytes.
  EXPECT_EQ(icon.data(), default_window_icon().data());
}

}  // namespace
}  // namespace orvix::manifest
