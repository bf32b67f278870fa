#include "assets/origin.h"

#include <gtest/gtest.h>

namespace orvix::assets {
namespace {

using platform::linux_form;
using platform::PlatformForm;
using platform::windows_form;

TEST(ApplicationOrigin, WindowsFormIsTheLocalhostAssetHostWithoutPortOrPath) {
  const Url http = application_origin(windows_form(), false);
  EXPECT_EQ(http.scheme, "http");
  EXPECT_EQ(http.host, "velmora.localhost");
  EXPECT_FALSE(http.port);
  EXPECT_EQ(http.origin(), "http://velmora.localhost");
  EXPECT_EQ(application_origin(windows_form(), true).origin(), "https://velmora.localhost");
  EXPECT_TRUE(http.host.starts_with(std::string(kAssetScheme) + "."));
  EXPECT_TRUE(http.host.ends_with(".localhost"));
}

TEST(ApplicationOrigin, LinuxFormIsTheAssetSchemeAtLocalhostWhateverUseHttpsSays) {
  for (const bool https : {false, true}) {
    const Url url = application_origin(linux_form(), https);
    EXPECT_EQ(url.scheme, kAssetScheme);
    EXPECT_EQ(url.host, "localhost");
    EXPECT_FALSE(url.port);
    EXPECT_EQ(url.path, "/");
    EXPECT_EQ(url.origin(), "velmora://localhost");
  }
}

TEST(ApplicationOrigin, IsTheFormsOriginOfTheAssetScheme) {
  for (const PlatformForm* form : {&windows_form(), &linux_form()}) {
    for (const bool https : {false, true}) {
      EXPECT_EQ(application_origin(*form, https).origin(),
                platform::scheme_origin(*form, kAssetScheme, https))
          << form->name << https;
      const Result<Url> parsed = parse_url(application_origin(*form, https).serialize());
      ASSERT_TRUE(parsed.ok()) << form->name;
      EXPECT_EQ(parsed->serialize(), application_origin(*form, https).serialize());
    }
  }
}

TEST(WindowOrigin, FollowsTheStartUrlScheme) {
  struct Case {
    const PlatformForm* form;
    std::string_view start_url;
    std::string_view expected;
  };
  const Case cases[] = {
      {&windows_form(), "https://velmora.ai/", "https://velmora.ai"},
      {&windows_form(), "https://velmora.ai:443/x", "https://velmora.ai"},
      {&windows_form(), "https://velmora.ai:8443/x?y#z", "https://velmora.ai:8443"},
      {&windows_form(), "http://example.com:80/", "http://example.com"},
      {&windows_form(), "http://example.com:8080/", "http://example.com:8080"},
      {&windows_form(), "data:text/html,<p>hi</p>", "null"},
      {&windows_form(), "velmora://app/index.html", "velmora://app.localhost"},
      {&windows_form(), "velmora://localhost/index.html", "velmora://localhost.localhost"},
      {&windows_form(), "ftp://files.example/", "ftp://files.example.localhost"},
      // Linux: web pages the same; a page in a custom scheme keeps its origin.
      {&linux_form(), "https://velmora.ai/", "https://velmora.ai"},
      {&linux_form(), "https://velmora.ai:8443/x?y#z", "https://velmora.ai:8443"},
      {&linux_form(), "http://example.com:80/", "http://example.com"},
      {&linux_form(), "data:text/html,<p>hi</p>", "null"},
      {&linux_form(), "velmora://localhost/index.html", "velmora://localhost"},
      {&linux_form(), "velmora://app/index.html", "velmora://app"},
      {&linux_form(), "ftp://files.example:2121/", "ftp://files.example:2121"},
  };
  for (const Case& c : cases) {
    const Result<Url> url = parse_url(c.start_url);
    ASSERT_TRUE(url.ok()) << c.start_url;
    EXPECT_EQ(window_origin(*c.form, *url), c.expected) << c.form->name << " " << c.start_url;
  }
}

}  // namespace
}  // namespace orvix::assets
