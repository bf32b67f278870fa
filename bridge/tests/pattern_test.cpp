/*
 * Checks glob_match against a table in which '*' matches any run of characters, including none,
 * '?' matches exactly one, every other character is literal, and the whole text must match. A
 * second test requires a pattern of many stars before a literal that never occurs to finish with
 * false.
 */
#include "bridge/pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace orvix::bridge {
namespace {

TEST(GlobMatch, Table) {
  struct Case {
    std::string_view pattern, text;
    bool match;
  };
  // "*?" fails on empty text because '?' still needs one character after the star has taken none.
  // A '*' in the text is matched only as an ordinary character.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "x", false},
      {"ma?n", "main", true},
      {"ma?n", "man", false},
      {"https://*.velmora.ai/*", "https://app.velmora.ai/home", true},
      {"https://*.velmora.ai/*", "https://velmora.ai.evil.example/x", false},
      {"https://*", "http://velmora.ai", false},
      {"*a*b*c", "xxaxxbxxc", true},
      {"*a*b*c", "xxaxxcxxb", false},
      {"a*", "a", true},
      {"**", "x", true},
      {"*?", "", false},
      {"*", "*", true},
      {"a*c", "a*c", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  }
}

TEST(GlobMatch, ManyStarsStayFast) {
  // A backtracking matcher without a resume point would take exponential time.
  const std::string pattern = std::string(30, '*') + "b";
  const std::string text(5000, 'a');
  EXPECT_FALSE(glob_match(pattern, text));
}

}  // namespace
}  // namespace orvix::bridge
