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

}  // namespace
}  // namespace orvix::host
