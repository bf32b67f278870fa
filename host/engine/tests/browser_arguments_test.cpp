#include "host/engine/browser_arguments.h"

#include <gtest/gtest.h>

#include "host/engine/environment_plan.h"

namespace orvix::host {
namespace {

constexpr std::string_view kMainWindowArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--autoplay-policy=no-user-gesture-required";

TEST(BrowserArguments, MainWindowGetsTheExact105Characters) {
  auto args = browser_arguments(WebViewOptions{});
  ASSERT_TRUE(args.ok()) << args.error();
  EXPECT_EQ(*args, kMainWindowArguments);
  EXPECT_EQ(args->size(), 105u);
}

struct ArgumentsCase {
  const char* name;
  std::optional<std::string> additional;
  std::optional<std::string> proxy;
  std::string expected;  // empty: expect "Invalid proxy url"
};

TEST(BrowserArguments, AdditionalArgumentsAndProxyRules) {
  const std::string base(kMainWindowArguments);
  const ArgumentsCase cases[] = {
      {"declared arguments replace everything", "--foo", "socks5://p:1", "--foo"},
      {"empty declaration is still a declaration", "", std::nullopt, ""},
      {"http proxy with port", std::nullopt, "http://proxy.local:8080",
       base + " --proxy-server=http://proxy.local:8080"},
      {"socks5 proxy with port", std::nullopt, "socks5://10.0.0.1:1080",
       base + " --proxy-server=socks5://10.0.0.1:1080"},
      {"no explicit port leaves the port empty", std::nullopt, "http://proxy.local",
       base + " --proxy-server=http://proxy.local:"},
      {"path and user info are not passed on", std::nullopt, "http://u:p@proxy.local:3128/x",
       base + " --proxy-server=http://proxy.local:3128"},
  };
  for (const auto& c : cases) {
    WebViewOptions options;
    options.additional_browser_args = c.additional;
    options.proxy_url = c.proxy;
    auto args = browser_arguments(options);
    ASSERT_TRUE(args.ok()) << c.name << ": " << args.error();
    EXPECT_EQ(*args, c.expected) << c.name;
  }
}

TEST(BrowserArguments, OtherProxySchemesAreRejected) {
  for (const char* proxy :
       {"https://proxy:443", "socks4://proxy:1080", "ftp://p", "not a url", ""}) {
    WebViewOptions options;
    options.proxy_url = proxy;
    auto args = browser_arguments(options);
    ASSERT_FALSE(args.ok()) << proxy;
    EXPECT_EQ(args.error(), "Invalid proxy url");
  }
}

TEST(EnvironmentPlan, LanguageIsTheBufferUpToTheFirstNul) {
  struct Case {
    std::u16string buffer;
    std::u16string language;
  };
  const Case cases[] = {
      {std::u16string(u"zh-CN\0garbage", 13), u"zh-CN"},
      {std::u16string(u"en\0\0\0", 5), u"en"},
      {u"de-DE", u"de-DE"},  // no NUL at all: the whole buffer
      {std::u16string(u"\0x", 2), u""},
  };
  for (const auto& c : cases) {
    auto plan = environment_plan(WebViewOptions{}, c.buffer);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->language, c.language);
    EXPECT_EQ(plan->browser_arguments, kMainWindowArguments);
    EXPECT_FALSE(plan->browser_extensions_enabled);
    EXPECT_EQ(plan->scroll_bar_style, ScrollBarStyle::kDefault);
  }
}

TEST(EnvironmentPlan, CarriesAnInvalidProxyAsAnError) {
  WebViewOptions options;
  options.proxy_url = "gopher://x";
  auto plan = environment_plan(options, u"en");
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.error(), "Invalid proxy url");
}

}  // namespace
}  // namespace orvix::host
