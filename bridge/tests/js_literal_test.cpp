#include "bridge/js_literal.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "base/text.h"

namespace orvix::bridge {
namespace {

// Values a hostile page might send back through an error text or a command
// name, each trying to end the literal or the script around it.
const std::string kHostile[] = {
    "",
    "plain",
    "'); alert(1); ('",
    "\"); alert(1); (\"",
    "\\'); alert(1); //",
    "\\",
    "line\nbreak\rcarriage",
    "sep\xE2\x80\xA8"
    "arator\xE2\x80\xA9"
    "end",
    "</script><script>alert(1)</script>",
    "<!-- comment",
    std::string("nul\0byte", 8),
    "\x01\x1F\x7F",
    "bad utf8 \xC3\x28 \xFF",
    "\xE2\x80",  // truncated U+2028
    "emoji \xF0\x9F\x98\x80 and \xE4\xB8\xAD",
};

// Reads a JS single-quoted string literal the way an engine would (only the
// escapes the encoder may write); nothing when it is not exactly one literal
// or when a raw line terminator appears inside it.
std::optional<std::string> read_single_quoted(std::string_view s) {
  if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '\n' || c == '\r') return std::nullopt;
    if (s.substr(i).starts_with("\xE2\x80\xA8") || s.substr(i).starts_with("\xE2\x80\xA9")) {
      return std::nullopt;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;  // escape of the closing quote
    const char e = s[++i];
    switch (e) {
      case '\\':
        out.push_back('\\');
        break;
      case '\'':
        out.push_back('\'');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 'x': {
        out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
        i += 2;
        break;
      }
      case 'u': {
        const int cp = std::stoi(std::string(s.substr(i + 1, 4)), nullptr, 16);
        if (cp == 0x2028)
          out += "\xE2\x80\xA8";
        else if (cp == 0x2029)
          out += "\xE2\x80\xA9";
        else
          return std::nullopt;
        i += 4;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

bool has_raw_hazard(std::string_view s) {
  return s.find('<') != std::string_view::npos ||
         s.find("\xE2\x80\xA8") != std::string_view::npos ||
         s.find("\xE2\x80\xA9") != std::string_view::npos ||
         s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

TEST(SingleQuotedJs, HostileValuesStayInsideTheLiteral) {
  for (const auto& value : kHostile) {
    const std::string literal = single_quoted_js(value);
    EXPECT_FALSE(has_raw_hazard(literal)) << literal;
    const auto decoded = read_single_quoted(literal);
    ASSERT_TRUE(decoded.has_value()) << literal;
    EXPECT_EQ(*decoded, repair_utf8(value)) << literal;
  }
}

TEST(SingleQuotedJs, KnownForms) {
  EXPECT_EQ(single_quoted_js("it's"), "'it\\'s'");
  EXPECT_EQ(single_quoted_js("a\\b"), "'a\\\\b'");
  EXPECT_EQ(single_quoted_js("</script>"), "'\\x3C/script>'");
  EXPECT_EQ(single_quoted_js("\xE2\x80\xA8"), "'\\u2028'");
}

TEST(JsonString, HostileValuesRoundTripAndStaySafe) {
  for (const auto& value : kHostile) {
    const std::string literal = json_string(value);
    EXPECT_FALSE(has_raw_hazard(literal)) << literal;
    const auto parsed = nlohmann::json::parse(literal);
    ASSERT_TRUE(parsed.is_string());
    EXPECT_EQ(parsed.get<std::string>(), repair_utf8(value)) << literal;
  }
}

TEST(JsSafeJson, KeepsTheValueAndRemovesHazards) {
  const std::string inputs[] = {
      R"({"a":"</script>","b":["\u2028"]})",
      "{\"raw\":\"x\xE2\x80\xA8y\xE2\x80\xA9z\"}",
      R"("Command plugin:opener|open_url not allowed by ACL")",
      "[1,2,{\"<\":null}]",
  };
  for (const auto& json : inputs) {
    const std::string safe = js_safe_json(json);
    EXPECT_FALSE(has_raw_hazard(safe)) << safe;
    EXPECT_EQ(nlohmann::json::parse(safe), nlohmann::json::parse(json)) << safe;
  }
}

}  // namespace
}  // namespace orvix::bridge
