#include "base/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace orvix {
namespace {

// The system's text, trimmed to one line, then the code.
void expect_system_text(const std::string& text, const std::string& code_suffix) {
  ASSERT_TRUE(text.ends_with(code_suffix)) << text;
  const std::string words = text.substr(0, text.size() - code_suffix.size());
  EXPECT_FALSE(words.empty()) << text;
  EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(words.back(), ' ') << text;
  EXPECT_FALSE(words.starts_with("unknown error")) << text;
}

TEST(SystemErrorText, IsTheSystemsTextAndTheCode) {
#ifdef _WIN32
  expect_system_text(system_error_text(2), " (os error 2)");  // ERROR_FILE_NOT_FOUND
  expect_system_text(system_error_text(8), " (os error 8)");  // ERROR_NOT_ENOUGH_MEMORY
#else
  expect_system_text(system_error_text(ENOENT), " (os error " + std::to_string(ENOENT) + ")");
#endif
}

#ifdef _WIN32
// Bit 29 marks codes an application defines; the system has no text for them.
constexpr unsigned long kApplicationCode = 0x20001234;

TEST(SystemErrorText, NamesACodeWithoutText) {
  EXPECT_EQ(system_error_text(kApplicationCode), "unknown error (os error 536875572)");
}

TEST(HresultText, IsTheSystemsTextAndTheCodeInHex) {
  expect_system_text(hresult_text(static_cast<long>(0x80004005)), " (0x80004005)");  // E_FAIL
  // A Win32 error as an HRESULT reads as the error itself.
  const std::string file_not_found = system_error_text(2);
  EXPECT_EQ(hresult_text(static_cast<long>(0x80070002)),
            file_not_found.substr(0, file_not_found.find(" (os error")) + " (0x80070002)");
  EXPECT_EQ(hresult_text(static_cast<long>(kApplicationCode)), "0x20001234");
}
#endif

}  // namespace
}  // namespace orvix
