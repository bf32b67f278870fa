// What the find bar says, in both languages of the client's own texts.
#include "host/engine/find_bar_texts.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

// Each row pairs a language, whether a search is running and a match count with the exact text; an
// idle bar says nothing whatever the count (the Chinese row with 3 matches), and the English rows
// cover the zero, singular and plural forms.
TEST(FindBarTexts, MatchCount) {
  struct Case {
    UiLanguage language;
    bool searching;
    unsigned matches;
    const char* text;
  };
  const Case cases[] = {
      {UiLanguage::English, false, 0, ""},
      {UiLanguage::English, true, 0, "No matches"},
      {UiLanguage::English, true, 1, "1 match"},
      {UiLanguage::English, true, 12, "12 matches"},
      {UiLanguage::SimplifiedChinese, false, 3, ""},
      {UiLanguage::SimplifiedChinese, true, 0, "无匹配项"},
      {UiLanguage::SimplifiedChinese, true, 1, "1 个匹配项"},
  };
  for (const auto& c : cases) {
    // The count and the state are streamed because several rows share a language and one text
    // alone would not say which row failed.
    EXPECT_EQ(match_count_text(c.language, c.searching, c.matches), c.text)
        << c.matches << (c.searching ? " searching" : " idle");
  }
}

TEST(FindBarTexts, EachLanguageHasItsOwn) {
  EXPECT_EQ(find_bar_texts(UiLanguage::English).placeholder, "Find in page");
  EXPECT_EQ(find_bar_texts(UiLanguage::SimplifiedChinese).placeholder, "在页面中查找");
}

}  // namespace
}  // namespace orvix::host
