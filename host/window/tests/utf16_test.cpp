/*
 * Tests the UTF-8 and UTF-16 converters: round trips through both, surrogate pairs above the Basic
 * Multilingual Plane, and U+FFFD for an invalid UTF-8 byte or a lone high or low surrogate.
 */
#include "host/window/utf16.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

TEST(Utf16, RoundTrips) {
  const char* cases[] = {"", "VelmoraShell", "VelmoraAI · AI 应用精选与定制服务平台",
                         "C:\\Users\\测试\\файл.txt", "emoji \xF0\x9F\x98\x80 end"};
  for (const char* text : cases) EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(text)), text) << text;
}

TEST(Utf16, EncodesSupplementaryPlanesAsPairs) {
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(utf8_to_utf16("\xC2\xB7"), std::u16string(1, 0x00B7));
}

TEST(Utf16, ReplacesBrokenInput) {
  EXPECT_EQ(utf8_to_utf16("a\xFF"
                          "b"),
            (std::u16string{u'a', 0xFFFD, u'b'}));
  // A high surrogate followed by a non-surrogate is unpaired, so only it is replaced and the "y"
  // survives.
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'x', 0xD800, u'y'}), "x\xEF\xBF\xBDy");
  EXPECT_EQ(utf16_to_utf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace orvix::host
