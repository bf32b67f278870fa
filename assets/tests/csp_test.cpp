#include "assets/csp.h"

#include <gtest/gtest.h>

namespace orvix::assets {
namespace {

TEST(CspPolicy, ParsesAndWritesBack) {
  struct Case {
    std::string_view text;
    CspDirectiveMap map;
    std::string_view written;
  };
  const Case cases[] = {
      {"default-src 'self'", {{"default-src", {"'self'"}}}, "default-src 'self'"},
      {"  default-src  'self'  https:;;script-src\t'none' ; ",
       {{"default-src", {"'self'", "https:"}}, {"script-src", {"'none'"}}},
       "default-src 'self' https:; script-src 'none'"},
      {"Script-Src a; script-src b", {{"script-src", {"a"}}}, "script-src a"},
      {"upgrade-insecure-requests",
       {{"upgrade-insecure-requests", {}}},
       "upgrade-insecure-requests"},
      {"", {}, ""},
      {" ; ; ", {}, ""},
  };
  for (const Case& c : cases) {
    const CspDirectiveMap map = parse_csp_policy(c.text);
    EXPECT_EQ(map, c.map) << c.text;
    EXPECT_EQ(serialize_csp_policy(map), c.written) << c.text;
  }
}

TEST(CspExemption, IsAFlagOrAListOfDirectives) {
  const std::vector<std::string> script_only{"script-src"};
  EXPECT_TRUE(csp_exempts(true, "script-src"));
  EXPECT_FALSE(csp_exempts(false, "style-src"));
  EXPECT_TRUE(csp_exempts(script_only, "script-src"));
  EXPECT_FALSE(csp_exempts(script_only, "style-src"));
}

// Hands out 11, 12, 13, ... so that each placeholder's number is known.
NonceSource counting_from(uint64_t first) {
  return [next = first]() mutable { return next++; };
}

struct ApplyCase {
  const char* name;
  std::string html;
  CspPolicy policy;
  CspExemption exemption;
  CspHashes hashes;
  std::string expected_html;
  std::string expected_header;
};

TEST(ApplyCsp, FillsNoncesAndAllowsThemUnlessExempt) {
  const std::string page =
      "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>"
      "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>"
      "<style nonce=\"__VELMORA_STYLE_NONCE__\"></style>";
  const std::string filled =
      "<script nonce=\"11\"></script><script nonce=\"12\"></script><style nonce=\"13\"></style>";
  const ApplyCase cases[] = {
      {"text policy gains self, nonces and new style-src",
       page,
       "default-src 'none'; script-src https:",
       false,
       {},
       filled,
       "default-src 'none'; script-src https: 'self' 'nonce-11' 'nonce-12'; "
       "style-src 'self' 'nonce-13'"},
      {"map policy keeps an existing self",
       page,
       CspDirectiveMap{{"script-src", {"'self'"}}, {"style-src", {"'self'", "x"}}},
       false,
       {},
       filled,
       "script-src 'self' 'nonce-11' 'nonce-12'; style-src 'self' x 'nonce-13'"},
      {"exempt flag leaves page and policy alone",
       page,
       "script-src https:",
       true,
       {},
       page,
       "script-src https:"},
      {"exempt list skips only script-src",
       page,
       "script-src https:",
       std::vector<std::string>{"script-src"},
       {},
       "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>"
       "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script><style nonce=\"11\"></style>",
       "script-src https:; style-src 'self' 'nonce-11'"},
      {"no placeholders and no hashes change nothing",
       "<p>hi</p>",
       "img-src data:",
       false,
       {},
       "<p>hi</p>",
       "img-src data:"},
      {"hashes alone are allowed", "<p>hi</p>", "script-src 'none'", false,
       CspHashes{{"'sha256-abc'"}, {"'sha256-def'"}}, "<p>hi</p>",
       "script-src 'none' 'self' 'sha256-abc'; style-src 'self' 'sha256-def'"},
  };
  for (const ApplyCase& c : cases) {
    std::string html = c.html;
    const std::string header = apply_csp(html, c.policy, c.exemption, c.hashes, counting_from(11));
    EXPECT_EQ(html, c.expected_html) << c.name;
    EXPECT_EQ(header, c.expected_header) << c.name;
  }
}

TEST(ApplyCsp, NoncesComeFromTheSourceForEveryPlaceholder) {
  std::string html = "__VELMORA_SCRIPT_NONCE__ __VELMORA_SCRIPT_NONCE__";
  int calls = 0;
  const NonceSource source = [&] {
    return static_cast<uint64_t>(18446744073709551615ull - calls++);
  };
  apply_csp(html, std::string("script-src 'self'"), false, {}, source);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(html, "18446744073709551615 18446744073709551614");
}

}  // namespace
}  // namespace orvix::assets
