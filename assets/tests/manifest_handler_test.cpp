// The handler as start-up builds it: from the compiled-in manifest's main
// window and security settings, and from a manifest a test declares a policy in.
#include <gtest/gtest.h>

#include <regex>

#include "assets/handler.h"
#include "assets/origin.h"
#include "assets/tests/brotli_store.h"
#include "assets/tests/handed_over.h"
#include "manifest/manifest.h"

namespace orvix::assets {
namespace {

struct MainWindowHandler {
  manifest::AppManifest manifest;
  std::string window_origin;
};

MainWindowHandler main_window() {
  Result<manifest::AppManifest> built = manifest::build_manifest({});
  EXPECT_TRUE(built.ok());
  const manifest::WindowConfig& window = built->app.windows.at(0);
  const Url& start = std::get<manifest::ExternalUrl>(window.url).url;
  return {std::move(built).value(), window_origin(platform::windows_form(), start)};
}

HttpRequest get(std::string_view page_url) { return testing::handed_over_get(page_url); }

TEST(ManifestHandler, ProgramManifestGivesNoPolicyAndTheServiceOrigin) {
  const MainWindowHandler main = main_window();
  EXPECT_EQ(main.window_origin, "https://velmora.ai");
  const manifest::WindowConfig& window = main.manifest.app.windows.at(0);
  const ApplicationOriginHandler handler(main.window_origin, embedded_asset_table(),
                                         main.manifest.app.security.csp,
                                         testing::handed_over_origin(window.use_https_scheme));
  for (const char* url : {"http://velmora.localhost/", "http://velmora.localhost/any/thing.js"}) {
    const HttpResponse response = handler.handle(get(url));
    EXPECT_EQ(response.status, 200) << url;
    EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), "https://velmora.ai") << url;
    EXPECT_EQ(response.headers.get("Content-Type"), "text/html") << url;
    EXPECT_FALSE(response.headers.contains("Content-Security-Policy")) << url;
  }
}

TEST(ManifestHandler, DeclaredPolicyReachesTheHeader) {
  MainWindowHandler main = main_window();
  main.manifest.app.security.csp.policy = std::string("default-src 'self'");
  main.manifest.app.security.csp.exemption = std::vector<std::string>{"style-src"};
  const std::string page = testing::brotli_store(
      "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>"
      "<style nonce=\"__VELMORA_STYLE_NONCE__\"></style>");
  const AssetTable table({{"/index.html", page}});
  const ApplicationOriginHandler handler(main.window_origin, table, main.manifest.app.security.csp,
                                         testing::handed_over_origin());
  const HttpResponse response = handler.handle(get("http://velmora.localhost/"));
  std::smatch nonce;
  ASSERT_TRUE(std::regex_search(response.body, nonce, std::regex("<script nonce=\"([0-9]+)\">")))
      << response.body;
  EXPECT_NE(response.body.find("__VELMORA_STYLE_NONCE__"), std::string::npos);
  EXPECT_EQ(response.headers.get("Content-Security-Policy"),
            "default-src 'self'; script-src 'self' 'nonce-" + nonce[1].str() + "'");
}

}  // namespace
}  // namespace orvix::assets
