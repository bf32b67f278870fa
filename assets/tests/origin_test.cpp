#include "assets/origin.h"

#include <gtest/gtest.h>

namespace orvix::assets {
namespace {

TEST(ApplicationOrigin, IsTheLocalhostAssetHostWithoutPortOrPath) {
  const Url http = application_origin(false);
  EXPECT_EQ(http.scheme, "http");
  EXPECT_EQ(http.host, "velmora.localhost");
  EXPECT_FALSE(http.port);
  EXPECT_EQ(http.origin(), "http://velmora.localhost");
  EXPECT_EQ(application_origin(true).origin(), "https://velmora.localhost");
  EXPECT_TRUE(http.host.starts_with(std::string(kAssetScheme) + "."));
  EXPECT_TRUE(http.host.ends_with(".localhost"));
}

TEST(WindowOrigin, FollowsTheStartUrlScheme) {
  struct Case {
    std::string_view start_url;
    std::string_view expected;
  };
  const Case cases[] = {
      {"https://velmora.ai/", "https://velmora.ai"},
      {"https://velmora.ai:443/x", "https://velmora.ai"},
      {"https://velmora.ai:8443/x?y#z", "https://velmora.ai:8443"},
      {"http://example.com:80/", "http://example.com"},
      {"http://example.com:8080/", "http://example.com:8080"},
      {"data:text/html,<p>hi</p>", "null"},
      {"velmora://app/index.html", "velmora://app.localhost"},
      {"ftp://files.example/", "ftp://files.example.localhost"},
  };
  for (const Case& c : cases) {
    const Result<Url> url = parse_url(c.start_url);
    ASSERT_TRUE(url.ok()) << c.start_url;
    EXPECT_EQ(window_origin(*url), c.expected) << c.start_url;
  }
}

}  // namespace
}  // namespace orvix::assets
