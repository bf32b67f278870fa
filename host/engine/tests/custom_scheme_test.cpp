#include "host/engine/custom_scheme.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

const std::vector<std::string> kSchemes = {"velmora", "ipc"};

TEST(CustomScheme, FilterPatternPerProtocol) {
  EXPECT_EQ(scheme_filter(scheme_protocol(false), "ipc"), "http://ipc.*");
  EXPECT_EQ(scheme_filter(scheme_protocol(true), "velmora"), "https://velmora.*");
}

TEST(CustomScheme, MatchesByPrefixInTableOrder) {
  struct Case {
    std::string uri;
    std::optional<size_t> match;
  };
  const Case cases[] = {
      {"http://ipc.localhost/plugin%3Aopener%7Copen_url", 1},
      {"http://velmora.localhost/", 0},
      {"http://ipc.example.com/x", 1},  // the prefix is all that counts
      {"http://ipc/", std::nullopt},    // no dot after the name
      {"https://ipc.localhost/", std::nullopt},
      {"http://ipcx.localhost/", std::nullopt},
      {"https://velmora.ai/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(match_scheme(c.uri, "http", kSchemes), c.match) << c.uri;
  const std::vector<std::string> overlapping = {"ip", "ipc"};
  EXPECT_EQ(match_scheme("http://ipc.localhost/", "http", overlapping), 1u);
  const std::vector<std::string> same = {"ipc", "ipc"};
  EXPECT_EQ(match_scheme("http://ipc.localhost/", "http", same), 0u);
}

TEST(CustomScheme, RequestUrlRewritesEveryOccurrence) {
  struct Case {
    std::string uri;
    std::string rewritten;
  };
  const Case cases[] = {
      {"http://ipc.localhost/plugin%3Aopener%7Copen_url",
       "ipc://localhost/plugin%3Aopener%7Copen_url"},
      {"http://ipc.localhost/?next=http://ipc.localhost/x",
       "ipc://localhost/?next=ipc://localhost/x"},
      {"http://ipc.localhost", "ipc://localhost"},
      {"http://other.localhost/", "http://other.localhost/"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite_request_url(c.uri, "http", "ipc"), c.rewritten);
}

TEST(CustomScheme, StartUrlInARegisteredSchemeIsRewritten) {
  EXPECT_EQ(rewrite_start_url("velmora://localhost/index.html", "http", kSchemes),
            "http://velmora.localhost/index.html");
  EXPECT_EQ(rewrite_start_url("ipc://localhost/", "https", kSchemes), "https://ipc.localhost/");
  EXPECT_EQ(rewrite_start_url("https://velmora.ai/", "http", kSchemes), "https://velmora.ai/");
  EXPECT_EQ(rewrite_start_url("velmorax://a", "http", kSchemes), "velmorax://a");
}

// The web view layer's routing in each form: WebView2 reaches a scheme
// through its http(s) filter and rewrite, WebKitGTK by the URL's own scheme.
TEST(RouteSchemeRequest, EachFormHandsTheSameFormOver) {
  const std::vector<std::string> names = {"velmora", "ipc"};
  struct Case {
    const platform::PlatformForm* form;
    bool https;
    std::string_view uri;
    std::optional<size_t> scheme;
    std::string_view handed_over;
  };
  const Case cases[] = {
      {&platform::windows_form(), false, "http://ipc.localhost/cmd", 1, "ipc://localhost/cmd"},
      {&platform::windows_form(), true, "https://velmora.localhost/a?b", 0,
       "velmora://localhost/a?b"},
      {&platform::windows_form(), false, "https://ipc.localhost/cmd", std::nullopt, ""},
      {&platform::windows_form(), false, "ipc://localhost/cmd", std::nullopt, ""},
      {&platform::linux_form(), false, "ipc://localhost/cmd", 1, "ipc://localhost/cmd"},
      {&platform::linux_form(), true, "ipc://localhost/cmd", 1, "ipc://localhost/cmd"},
      {&platform::linux_form(), false, "velmora://localhost/a?b", 0, "velmora://localhost/a?b"},
      {&platform::linux_form(), false, "VELMORA://localhost/", 0, "VELMORA://localhost/"},
      {&platform::linux_form(), false, "http://ipc.localhost/cmd", std::nullopt, ""},
      {&platform::linux_form(), false, "ipcx://localhost/cmd", std::nullopt, ""},
      {&platform::linux_form(), false, "ipc", std::nullopt, ""},
      {&platform::linux_form(), false, "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto scheme = route_scheme_request(*c.form, c.uri, c.https, names);
    EXPECT_EQ(scheme, c.scheme) << c.form->name << " " << c.uri;
    if (scheme) {
      EXPECT_EQ(handed_over_url(*c.form, c.uri, c.https, names[*scheme]), c.handed_over)
          << c.form->name << " " << c.uri;
    }
  }
}

// Whatever form a page used, the application origin's handler receives the
// one handed-over form.
TEST(RouteSchemeRequest, HandedOverApplicationOriginIsTheLinuxPagesOrigin) {
  for (const bool https : {false, true}) {
    const std::string page = platform::scheme_origin(platform::linux_form(), "velmora", https);
    EXPECT_EQ(handed_over_url(platform::linux_form(), page, https, "velmora"), page);
    EXPECT_EQ(handed_over_url(platform::windows_form(),
                              platform::scheme_origin(platform::windows_form(), "velmora", https),
                              https, "velmora"),
              page);
  }
}

}  // namespace
}  // namespace orvix::host
