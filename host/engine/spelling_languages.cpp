#include "host/engine/spelling_languages.h"

#include <algorithm>

#include "host/engine/engine_languages.h"

namespace orvix::host {
namespace {

// Dictionary names use "_" between language and region, as locales do.
std::string dictionary_form(std::string tag) {
  std::replace(tag.begin(), tag.end(), '-', '_');
  return tag;
}

std::string language_of(const std::string& name) { return name.substr(0, name.find('_')); }

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names,
                                            std::vector<std::string> dictionaries) {
  // Sorted, so a bare language takes the same dictionary whatever order the
  // spell checker's providers answer in.
  std::sort(dictionaries.begin(), dictionaries.end());
  std::vector<std::string> chosen;
  for (const auto& tag : engine_languages(locale_names)) {
    const std::string wanted = dictionary_form(tag);
    if (listed(dictionaries, wanted)) {
      if (!listed(chosen, wanted)) chosen.push_back(wanted);
      continue;
    }
    if (wanted.find('_') != std::string::npos) continue;
    const bool has_one = std::any_of(chosen.begin(), chosen.end(), [&](const std::string& name) {
      return language_of(name) == wanted;
    });
    if (has_one) continue;
    const auto first =
        std::find_if(dictionaries.begin(), dictionaries.end(),
                     [&](const std::string& name) { return language_of(name) == wanted; });
    if (first != dictionaries.end()) chosen.push_back(*first);
  }
  return chosen;
}

}  // namespace orvix::host
