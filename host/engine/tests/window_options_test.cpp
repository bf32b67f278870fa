#include "host/engine/window_options.h"

#include <gtest/gtest.h>

#include "host/engine/browser_arguments.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/settings_plan.h"

namespace orvix::host {
namespace {

manifest::WindowConfig external(std::string_view url) {
  manifest::WindowConfig config;
  config.url = manifest::ExternalUrl{*parse_url(url)};
  return config;
}

TEST(WindowOptions, StartUrlOfEachKind) {
  EXPECT_EQ(start_url_of(external("https://velmora.ai/")), "https://velmora.ai/");
  manifest::WindowConfig local;
  EXPECT_EQ(start_url_of(local), "velmora://localhost/index.html");
  local.url = manifest::AppPath{"/boot.html"};
  EXPECT_EQ(start_url_of(local), "velmora://localhost/boot.html");
}

TEST(WindowOptions, RecordFieldsReachTheWebView) {
  manifest::WindowConfig config = external("https://velmora.ai/");
  config.label = "other";
  config.user_agent = "UA";
  config.incognito = true;
  config.proxy_url = *parse_url("socks5://10.0.0.2:1080");
  config.zoom_hotkeys_enabled = true;
  config.devtools = true;
  config.background_color = manifest::Rgba{1, 2, 3, 4};
  config.scroll_bar_style = manifest::ScrollBarStyle::FluentOverlay;
  config.drag_drop_enabled = false;
  const WebViewOptions options = web_view_options_from(config);
  EXPECT_EQ(options.label, "other");
  EXPECT_EQ(options.user_agent, "UA");
  EXPECT_TRUE(options.incognito);
  EXPECT_TRUE(options.zoom_hotkeys_enabled);
  EXPECT_EQ(options.scroll_bar_style, ScrollBarStyle::kFluentOverlay);
  EXPECT_FALSE(options.drag_drop_enabled);
  ASSERT_TRUE(options.background_color.has_value());
  EXPECT_EQ(options.background_color->a, 4);
  auto args = browser_arguments(options);
  ASSERT_TRUE(args.ok());
  EXPECT_TRUE(args->ends_with(" --proxy-server=socks5://10.0.0.2:1080")) << *args;
  // Developer tools stay off even when the record asks for them.
  for (const auto& call : settings_plan(options)) {
    if (call.setting == Setting::kAreDevToolsEnabled) {
      EXPECT_FALSE(call.flag);
    }
  }
}

TEST(WindowOptions, DefaultRecordGivesTheMainWindowsArguments) {
  auto args = browser_arguments(web_view_options_from(external("https://velmora.ai/")));
  ASSERT_TRUE(args.ok());
  EXPECT_EQ(args->size(), 105u);
}

// The application origin's handler is bound to the origin in the form our
// scheme routing hands requests over, whichever protocol the web view uses.
TEST(WindowOptions, ApplicationOriginAsHandedOverIsWhatTheRewriteProduces) {
  for (const bool https : {false, true}) {
    const std::string page_url =
        std::string(scheme_protocol(https)) + "://velmora.localhost/icons/x.svg?v=1";
    EXPECT_EQ(handed_over_application_origin(https), "velmora://localhost") << https;
    EXPECT_EQ(rewrite_request_url(page_url, scheme_protocol(https), "velmora"),
              handed_over_application_origin(https) + "/icons/x.svg?v=1")
        << https;
  }
}

}  // namespace
}  // namespace orvix::host
