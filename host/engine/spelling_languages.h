// The languages whose spelling the web view checks: the user's languages
// that have a dictionary the spell checker can load, most preferred first.
#pragma once

#include <string>
#include <vector>

namespace orvix::host {

// `locale_names` as the C library lists the user's settings (most preferred
// first); `dictionaries` as the spell checker names those it can load
// ("en_US", "de_DE", "en"). A locale with a region takes its own dictionary
// only; a bare language ("de", which the C library lists after "de_AT") takes
// the first of its dictionaries when none of that language is chosen yet.
// Languages without a dictionary are left out; empty when none is left.
std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names,
                                            std::vector<std::string> dictionaries);

}  // namespace orvix::host
