// The find bar's texts in the language of the client's own texts.
#pragma once

#include <string>

#include "host/engine/engine_languages.h"

namespace orvix::host {

struct FindBarTexts {
  std::string placeholder;
  std::string previous;
  std::string next;
  std::string close;
};

FindBarTexts find_bar_texts(UiLanguage language);

// What the bar says about the text searched for: nothing while it is empty,
// else how many matches the page holds.
std::string match_count_text(UiLanguage language, bool searching, unsigned matches);

}  // namespace orvix::host
