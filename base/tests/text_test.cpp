#include "base/text.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

struct DecodeCase {
  std::string in;
  std::string out;
};

TEST(PercentDecode, DecodesValidEscapesAndKeepsOthers) {
  const DecodeCase cases[] = {
      {"a%20b", "a b"},
      {"%zz", "%zz"},
      {"%", "%"},
      {"%4", "%4"},
      {"100%", "100%"},
      {"%41%42", "AB"},
      {"%3a%3A", "::"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%E2%80%A6", "\xE2\x80\xA6"},
      {"%E2%80", "\xEF\xBF\xBD"},
      {"%00x", std::string("\0x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode_utf8(c.in), c.out) << c.in;
}

TEST(RepairUtf8, ReplacesEachMaximalInvalidSubpart) {
  const DecodeCase cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong lead byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},                          // truncated 4-byte
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\x80z", "a\xEF\xBF\xBDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(repair_utf8(c.in), c.out);
}

TEST(IsValidUtf8, AgreesWithRepair) {
  const std::string cases[] = {
      "",
      "plain",
      "\xC3\xA9",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF0\x9F\x98",
      "\xF0\x9F\x98\x80",
      "a\x80z",
      "\xE2\x80\xA6 ok",
      "ok \xE2\x80",
      "\xF4\x90\x80\x80",
  };
  for (const std::string& c : cases) EXPECT_EQ(is_valid_utf8(c), repair_utf8(c) == c) << c;
  EXPECT_TRUE(is_valid_utf8("\xE2\x80\xA6"));
  EXPECT_FALSE(is_valid_utf8("\xFF"));
}

TEST(DecimalU32, Table) {
  struct Case {
    std::string_view text;
    std::optional<uint32_t> value;
  };
  const Case cases[] = {
      {"0", 0u},    {"42", 42u},        {"4294967295", 4294967295u},
      {"007", 7u},  {"4294967296", {}}, {"99999999999999999999", {}},
      {"", {}},     {"-1", {}},         {"+1", {}},
      {" 1", {}},   {"1 ", {}},         {"1.0", {}},
      {"0x10", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_u32_decimal(c.text), c.value) << c.text;
}

TEST(DecimalU64, Table) {
  struct Case {
    std::string_view text;
    std::optional<uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0u},
      {"4294967296", 4294967296u},
      {"18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", {}},
      {"", {}},
      {"-1", {}},
      {"+1", {}},
      {" 1", {}},
      {"1x", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_u64_decimal(c.text), c.value) << c.text;
}

TEST(TrimBlanks, RemovesSpacesAndTabsAtTheEndsOnly) {
  struct Case {
    std::string_view text, trimmed;
  };
  const Case cases[] = {
      {"", ""}, {" \t ", ""}, {"a", "a"}, {" \ta b\t ", "a b"}, {"\na\r", "\na\r"}, {"\t1", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_blanks(c.text), c.trimmed) << c.text;
}

TEST(VisibleAscii, RejectsControlAndNonAscii) {
  EXPECT_TRUE(is_visible_ascii("abc 123\t!~"));
  EXPECT_FALSE(is_visible_ascii("a\nb"));
  EXPECT_FALSE(is_visible_ascii("\x7F"));
  EXPECT_FALSE(is_visible_ascii("\xC3\xA9"));
}

}  // namespace
}  // namespace orvix
