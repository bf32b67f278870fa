// Spelling checked in the page's text fields, with suggestions in the
// context menu, in the languages the spell checker has dictionaries for.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace orvix::host::gtk {

// The dictionaries the spell checker (Enchant, which WebKit checks with) can
// load, by language tag ("en_US").
std::vector<std::string> installed_dictionaries();

// Turns checking on in `languages`; with none, it stays off.
void check_spelling(WebKitWebContext* context, const std::vector<std::string>& languages);

}  // namespace orvix::host::gtk
