/*
 * Picks the find bar's fixed labels and its match-count line by the shell's language: Simplified
 * Chinese, otherwise English.
 */
#include "host/engine/find_bar_texts.h"

namespace orvix::host {

FindBarTexts find_bar_texts(UiLanguage language) {
  if (language == UiLanguage::SimplifiedChinese) {
    return {"在页面中查找", "上一个", "下一个", "关闭"};
  }
  return {"Find in page", "Previous", "Next", "Close"};
}

// Chinese has no plural here, so only English chooses the word by count: 1 gives "1 match" and 3
// gives "3 matches".
std::string match_count_text(UiLanguage language, bool searching, unsigned matches) {
  if (!searching) return "";
  const bool chinese = language == UiLanguage::SimplifiedChinese;
  if (matches == 0) return chinese ? "无匹配项" : "No matches";
  const std::string count = std::to_string(matches);
  if (chinese) return count + " 个匹配项";
  return count + (matches == 1 ? " match" : " matches");
}

}  // namespace orvix::host
