#include "base/text.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvix {
namespace {

const char* const kTexts[] = {"", "VelmoraShell", "VelmoraAI · AI 应用精选与定制服务平台",
                              "C:\\Users\\测试\\файл.txt", "emoji \xF0\x9F\x98\x80 end"};

TEST(Utf16, RoundTrips) {
  for (const char* text : kTexts) EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(text)), text) << text;
}

TEST(Utf16, EncodesSupplementaryPlanesAsPairs) {
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(utf8_to_utf16("\xC2\xB7"), std::u16string(1, 0x00B7));
}

TEST(Utf16, ReplacesBrokenInput) {
  EXPECT_EQ(utf8_to_utf16("a\xFF"
                          "b"),
            (std::u16string{u'a', 0xFFFD, u'b'}));
  // A cut-off sequence is one replacement, as repair_utf8 makes it.
  EXPECT_EQ(utf8_to_utf16("\xE2\x80"
                          "x"),
            (std::u16string{0xFFFD, u'x'}));
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'x', 0xD800, u'y'}), "x\xEF\xBF\xBDy");
  EXPECT_EQ(utf16_to_utf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

#ifdef _WIN32
// The system's wide strings take the same conversion; for valid text it gives
// what the system's own converter gives.
TEST(WideStrings, MatchTheSystemsConversionOfValidText) {
  for (const char* text : kTexts) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    ASSERT_GT(units, 0) << text;
    std::wstring system(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, system.data(), units);
    system.pop_back();  // the terminating NUL
    EXPECT_EQ(widen(text), system) << text;
    EXPECT_EQ(narrow(system), text) << text;
  }
  EXPECT_EQ(narrow(std::wstring{L'x', wchar_t(0xD800), L'y'}), "x\xEF\xBF\xBDy");
}
#endif

}  // namespace
}  // namespace orvix
