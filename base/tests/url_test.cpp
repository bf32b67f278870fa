#include "base/url.h"

#include <gtest/gtest.h>

#include "base/http.h"

namespace orvix {
namespace {

struct UrlCase {
  std::string text;
  std::string scheme, host, path, origin;
};

TEST(ParseUrl, AcceptsAbsoluteUrls) {
  const UrlCase cases[] = {
      {"https://velmora.ai/", "https", "velmora.ai", "/", "https://velmora.ai"},
      {"https://Velmora.AI", "https", "velmora.ai", "/", "https://velmora.ai"},
      {"https://velmora.ai:443/x", "https", "velmora.ai", "/x", "https://velmora.ai"},
      {"http://localhost:8080/a?b#c", "http", "localhost", "/a", "http://localhost:8080"},
      {"http://ipc.localhost/plugin%3Aopener", "http", "ipc.localhost", "/plugin%3Aopener",
       "http://ipc.localhost"},
      {"data:text/html,hi", "data", "", "text/html,hi", "null"},
      {"custom://thing/x", "custom", "thing", "/x", "custom://thing"},
  };
  for (const auto& c : cases) {
    const auto url = parse_url(c.text);
    ASSERT_TRUE(url.ok()) << c.text << ": " << url.error();
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
    EXPECT_EQ(url->origin(), c.origin) << c.text;
  }
}

TEST(ParseUrl, RejectsMalformedText) {
  for (const char* text : {"", "velmora.ai", "/relative", "https://", "http://a:99999/",
                           "1http://x/", "https://bad host/", "http://a:12x/"}) {
    EXPECT_FALSE(parse_url(text).ok()) << text;
  }
}

TEST(HttpHeaders, NamesCompareWithoutCaseAndSetReplacesAll) {
  HttpHeaders h{{"Content-Type", "a"}, {"X", "1"}, {"content-type", "b"}};
  EXPECT_EQ(h.get("CONTENT-TYPE"), "a");
  h.set("Content-type", "c");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h.entries()[0].name, "Content-Type");
  EXPECT_EQ(h.entries()[0].value, "c");
  EXPECT_FALSE(h.get("missing").has_value());
}

}  // namespace
}  // namespace orvix
