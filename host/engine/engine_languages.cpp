#include "host/engine/engine_languages.h"

#include <algorithm>
#include <cctype>

namespace orvix::host {
namespace {

std::string language_tag(std::string_view locale) {
  const size_t end = locale.find_first_of(".@");
  std::string tag(locale.substr(0, end));
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace

std::vector<std::string> engine_languages(const std::vector<std::string>& locale_names) {
  std::vector<std::string> tags;
  for (const auto& locale : locale_names) {
    std::string tag = language_tag(locale);
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  return tags;
}

UiLanguage ui_language(const std::vector<std::string>& locale_names) {
  for (const auto& tag : engine_languages(locale_names)) {
    std::string lower = tag;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "en" || lower.rfind("en-", 0) == 0) return UiLanguage::English;
    if (lower != "zh" && lower.rfind("zh-", 0) != 0) continue;
    const bool traditional = lower.find("hant") != std::string::npos || lower == "zh-tw" ||
                             lower == "zh-hk" || lower == "zh-mo";
    return traditional ? UiLanguage::English : UiLanguage::SimplifiedChinese;
  }
  return UiLanguage::English;
}

}  // namespace orvix::host
