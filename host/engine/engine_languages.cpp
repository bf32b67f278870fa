#include "host/engine/engine_languages.h"

#include <algorithm>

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

}  // namespace orvix::host
