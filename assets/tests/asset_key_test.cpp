#include "assets/asset_key.h"

#include <gtest/gtest.h>

namespace orvix::assets {
namespace {

// The application origin as its handler receives request URLs.
constexpr std::string_view kOrigin = "velmora://localhost";

struct PathCase {
  std::string_view input;
  std::string_view expected;
};

TEST(RequestPath, IsWhatFollowsTheOriginWithoutQueryOrFragment) {
  const PathCase cases[] = {
      {"velmora://localhost", ""},
      {"velmora://localhost/", "/"},
      {"velmora://localhost/index.html", "/index.html"},
      {"velmora://localhost/?a=1#x", "/"},
      {"velmora://localhost/a#b?c", "/a"},
      {"velmora://localhost?q", ""},
      {"http://velmora.localhost/a", ""},  // the page's form: answered as the root
      {"velmora://other.localhost/a", ""},
      {"", ""},
      {"velmora://local", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(request_path(c.input, kOrigin), c.expected) << c.input;
  }
}

TEST(ResolvedPath, TrimsOneSlashEachSideAndPercentDecodes) {
  const PathCase cases[] = {
      {"", "index.html"},
      {"/", "index.html"},
      {"//", ""},  // emptiness is judged before the leading slash goes
      {"/index/", "index"},
      {"/a%20b", "a b"},
      {"/%zz", "%zz"},
      {"/%4", "%4"},
      {"/%FF", "\xEF\xBF\xBD"},
      {"/%e4%b8%ad", "\xE4\xB8\xAD"},
      {"/%2F", "/"},  // decoding comes after the trailing trim
      {"/a%00b", std::string_view("a\0b", 3)},
      {"no-slash", "no-slash"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(resolved_path(c.input), c.expected) << c.input;
  }
}

TEST(AssetKey, FollowsWindowsPathRules) {
  const PathCase cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"a\\b.html", "/a/b.html"},
      {"a//b///c", "/a/b/c"},
      {"a/./b/.", "/a/b"},
      {"./a", "/a"},  // rooted first, so the "." is no longer at the start
      {"x/../index.html", "/x/../index.html"},  // never resolved
      {"../../secret", "/../../secret"},
      {"a/", "/a"},
      {"", "/"},
      {"/", "/"},
      {".", "/"},
      {"C:/x.html", "C:/x.html"},
      {"C:\\x", "C:/x"},
      {"C:x", "C:x"},
      {"C:./x", "C:./x"},
      {"C:", "C"},  // the last character goes, whatever it is
      {"//server/share/x", "//server/share/x"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"//server", "/server"},  // no share: not a prefix
      {"//./COM1/x", "//./COM1/x"},
      {"a\xEF\xBF\xBD", "/a\xEF\xBF\xBD"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(asset_key(c.input), c.expected) << c.input;
  }
}

TEST(AssetKey, CollapsesAHundredThousandSeparators) {
  EXPECT_EQ(asset_key(std::string(100000, '/')), "/");
  EXPECT_EQ(asset_key(std::string(100000, '\\') + "index.html"), "/index.html");
}

}  // namespace
}  // namespace orvix::assets
