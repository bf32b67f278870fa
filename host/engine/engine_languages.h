// The user's languages as the web engine takes them (Accept-Language and the
// page's navigator.languages), from the locale names the C library lists for
// the user's settings, most preferred first; and the one language of the
// client's own texts (dialogs and pages the shell shows itself).
#pragma once

#include <string>
#include <vector>

namespace orvix::host {

// "zh_CN.UTF-8" becomes "zh-CN": the encoding and modifier go, "_" becomes
// "-"; the "C" and "POSIX" locales name no language and are left out, and a
// tag already listed is not repeated. Empty when no language is left, which
// leaves the engine's own default in place.
std::vector<std::string> engine_languages(const std::vector<std::string>& locale_names);

// The shell's own texts exist in these languages, as the installer's do.
enum class UiLanguage { English, SimplifiedChinese };

// The first of the user's languages that the shell has texts for decides:
// Chinese in its Simplified form (zh, zh-CN, zh-SG, zh-Hans…) is Chinese; the
// Traditional forms (zh-TW, zh-HK, zh-MO, zh-Hant) and every other language
// are English, the texts' fallback.
UiLanguage ui_language(const std::vector<std::string>& locale_names);

}  // namespace orvix::host
