// The spell checker's languages, from the user's locales and the
// dictionaries installed.
#include <gtest/gtest.h>

#include "host/engine/spelling_languages.h"

namespace orvix::host {
namespace {

TEST(SpellingLanguages, UserLanguagesWithADictionaryInPreferenceOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> locales;
    std::vector<std::string> dictionaries;
    std::vector<std::string> chosen;
  };
  const Case cases[] = {
      {"the locale's own dictionary",
       {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"},
       {"de_DE", "en_GB", "en_US"},
       {"en_US"}},
      {"no dictionary for Chinese: skipped, the next language checked",
       {"zh_CN.UTF-8", "zh_CN", "zh", "en_US", "en"},
       {"en_US"},
       {"en_US"}},
      {"a region without its dictionary: its language's first, sorted",
       {"en_AU.UTF-8", "en_AU", "en"},
       {"en_US", "en_GB"},
       {"en_GB"}},
      {"a language dictionary without a region", {"de_AT", "de"}, {"de", "en_US"}, {"de"}},
      {"several languages, most preferred first, none twice",
       {"de_DE@euro", "de_DE", "de", "en_GB", "en"},
       {"en_GB", "en_US", "de_DE", "de_CH"},
       {"de_DE", "en_GB"}},
      {"no dictionaries at all", {"en_US", "en"}, {}, {}},
      {"only the C locale", {"C.UTF-8", "C", "POSIX"}, {"en_US"}, {}},
      {"a dictionary of another language only", {"fr_FR", "fr"}, {"en_US", "french_fake"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spelling_languages(c.locales, c.dictionaries), c.chosen) << c.what;
  }
}

}  // namespace
}  // namespace orvix::host
