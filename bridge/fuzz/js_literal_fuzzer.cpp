// The literals the shell writes into scripts it evaluates in a page, over any
// text a remote page could have chosen: each must read back as the same value
// and hold nothing that could end it or a surrounding <script> element.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "bridge/js_literal.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Nothing that ends a script element or, in older engines, a string literal.
bool free_of_terminators(std::string_view literal) {
  return literal.find('<') == std::string_view::npos &&
         literal.find("\xE2\x80\xA8") == std::string_view::npos &&
         literal.find("\xE2\x80\xA9") == std::string_view::npos;
}

// A single-quoted literal ends only at its last character: every quote and
// line break inside is escaped.
bool single_quoted_shape(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return false;
  bool escaped = false;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '\n' || c == '\r') return false;
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '\'') {
      return false;
    }
  }
  return !escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string text = orvix::repair_utf8(input);

  const std::string json = orvix::bridge::json_string(input);
  check(free_of_terminators(json));
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  check(parsed.is_string() && parsed.get<std::string>() == text);

  const std::string quoted = orvix::bridge::single_quoted_js(input);
  check(free_of_terminators(quoted));
  check(single_quoted_shape(quoted));

  // Only valid JSON may be handed in; its value must come out unchanged.
  const auto value = nlohmann::json::parse(input, nullptr, false);
  if (!value.is_discarded()) {
    const std::string safe = orvix::bridge::js_safe_json(input);
    check(free_of_terminators(safe));
    const auto reparsed = nlohmann::json::parse(safe, nullptr, false);
    check(!reparsed.is_discarded() && reparsed == value);
  }
  return 0;
}
