// Feeds arbitrary outside text (an error message, a failing address) into the
// client's own page: whatever it holds, the page keeps exactly the template's
// markup, so the text can neither open an element nor leave an attribute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/engine/recovery_page.h"

using namespace orvix::host;

namespace {

size_t count_markup(std::string_view page) {
  size_t n = 0;
  for (const char c : page) n += c == '<' || c == '>' || c == '"' || c == '\'' ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const UiLanguage language = size % 2 ? UiLanguage::SimplifiedChinese : UiLanguage::English;
  const RecoveryKind kind = static_cast<RecoveryKind>(size % 4);
  const std::string page = recovery_page(kind, language, text);
  if (count_markup(page) != count_markup(recovery_page(kind, language, ""))) std::abort();
  if (page.find('\0') != std::string::npos) std::abort();
  return 0;
}
