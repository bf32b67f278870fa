#include "installer/helper/download_policy.h"

#include <gtest/gtest.h>

namespace orvix::installer {
namespace {

TEST(DownloadPolicy, LoopbackHosts) {
  const struct {
    const char* host;
    bool loopback;
  } cases[] = {
      {"localhost", true},
      {"127.0.0.1", true},
      {"127.1.2.3", true},
      {"127.255.255.255", true},
      {"[::1]", true},
      {"128.0.0.1", false},
      {"127.0.0", false},
      {"127.0.0.1.5", false},
      {"127.0.0.256", false},
      {"127.0.0.", false},
      {"127..0.1", false},
      {"127.0.0.1a", false},
      {"0127.0.0.1", false},
      {"127.0.0.1.example.com", false},
      {"localhost.example.com", false},
      {"example.com", false},
      {"[::2]", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
}

TEST(DownloadPolicy, ConfiguredAddress) {
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"https://go.microsoft.com/fwlink/p/?LinkId=2124703", true},
      {"HTTPS://Example.COM/setup.exe", true},
      {"https://127.0.0.1:8443/setup.exe", true},
      {"http://127.0.0.1:8080/setup.exe", true},
      {"http://localhost:8080/setup.exe", true},
      {"http://[::1]:8080/setup.exe", true},
      // Plain http anywhere but loopback can be changed on the way.
      {"http://go.microsoft.com/fwlink/p/?LinkId=2124703", false},
      {"http://10.0.0.1/setup.exe", false},
      {"http://127.0.0.1.evil.example/setup.exe", false},
      {"ftp://example.com/setup.exe", false},
      {"file:///C:/setup.exe", false},
      {"\\\\server\\share\\setup.exe", false},
      {"C:\\setup.exe", false},
      {"https://user:secret@example.com/setup.exe", false},
      {"http://evil.example@127.0.0.1/setup.exe", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto url = check_download_address(c.address);
    EXPECT_EQ(url.ok(), c.allowed) << c.address << (url.ok() ? "" : ": " + url.error());
  }
}

TEST(DownloadPolicy, RedirectHops) {
  const auto remote = *check_download_address("https://go.microsoft.com/fwlink/p/?LinkId=2124703");
  const auto loopback = *check_download_address("http://127.0.0.1:8080/bootstrapper/setup.exe");
  const struct {
    const char* what;
    const Url& configured;
    const char* location;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"remote to https", remote, "https://msedge.example.net/x/setup.exe",
       "https://msedge.example.net/x/setup.exe"},
      {"remote to plain http", remote, "http://msedge.example.net/x/setup.exe", nullptr},
      {"remote to loopback http", remote, "http://127.0.0.1:8080/setup.exe", nullptr},
      {"remote, absolute path", remote, "/other/setup.exe",
       "https://go.microsoft.com/other/setup.exe"},
      {"remote, scheme-relative", remote, "//cdn.example.net/setup.exe",
       "https://cdn.example.net/setup.exe"},
      {"loopback, relative name", loopback, "real.exe",
       "http://127.0.0.1:8080/bootstrapper/real.exe"},
      {"loopback, absolute path", loopback, "/moved.exe", "http://127.0.0.1:8080/moved.exe"},
      {"loopback to loopback", loopback, "http://localhost:9000/x.exe",
       "http://localhost:9000/x.exe"},
      {"loopback to remote http", loopback, "http://example.com/x.exe", nullptr},
      {"loopback to remote https", loopback, "https://example.com/x.exe",
       "https://example.com/x.exe"},
      {"to file", remote, "file:///C:/Windows/notepad.exe", nullptr},
      {"with credentials", remote, "https://a:b@example.com/x.exe", nullptr},
      {"empty", remote, "", nullptr},
  };
  for (const auto& c : cases) {
    const auto next = check_redirect(c.configured, c.configured, c.location);
    if (c.expected) {
      ASSERT_TRUE(next.ok()) << c.what << ": " << next.error();
      EXPECT_EQ(next->serialize(), c.expected) << c.what;
    } else {
      EXPECT_FALSE(next.ok()) << c.what << " -> " << next->serialize();
    }
  }
}

TEST(DownloadPolicy, ChainThatLeftLoopbackCannotComeBackToPlainHttp) {
  // The rule follows the configured address, not the current hop: after a
  // loopback test server hands over to https, plain http stays loopback-only.
  const auto loopback = *check_download_address("http://127.0.0.1:8080/setup.exe");
  const auto hop = *check_redirect(loopback, loopback, "https://example.com/a.exe");
  EXPECT_FALSE(check_redirect(loopback, hop, "http://example.com/b.exe").ok());
  EXPECT_TRUE(check_redirect(loopback, hop, "http://127.0.0.1:8080/c.exe").ok());
}

}  // namespace
}  // namespace orvix::installer
