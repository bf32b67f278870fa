#include "host/engine/profile_folder.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

constexpr const char* kLocal = "C:\\Users\\ana\\AppData\\Local";

TEST(ProfileFolder, ResolvesFromLocalAppDataAndDeclarations) {
  struct Case {
    const char* name;
    std::optional<std::string> local;
    std::optional<std::string> declared;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"default", kLocal, std::nullopt, std::string(kLocal) + "\\com.orvix.desktop"},
      {"trailing separator", "C:\\L\\", std::nullopt, "C:\\L\\com.orvix.desktop"},
      {"unresolved known folder", std::nullopt, std::nullopt, std::nullopt},
      {"absolute declaration", kLocal, "D:\\profiles\\x", "D:\\profiles\\x"},
      {"UNC declaration", std::nullopt, "\\\\srv\\share\\p", "\\\\srv\\share\\p"},
      {"relative declaration", kLocal, "team\\p", std::string(kLocal) + "\\team\\p"},
      {"dot-dot that stays inside", kLocal, "a\\..\\b", std::string(kLocal) + "\\a\\..\\b"},
  };
  for (const auto& c : cases) {
    auto folder = profile_folder(c.local, "com.orvix.desktop", c.declared);
    ASSERT_TRUE(folder.ok()) << c.name << ": " << folder.error();
    EXPECT_EQ(*folder, c.expected) << c.name;
  }
}

TEST(ProfileFolder, RefusesDeclarationsThatClimbOut) {
  for (const char* declared : {"..", "..\\x", "a\\..\\..\\x", "a/../../x", ".\\..\\x"}) {
    auto folder = profile_folder(std::string(kLocal), "com.orvix.desktop", std::string(declared));
    EXPECT_FALSE(folder.ok()) << declared;
  }
}

}  // namespace
}  // namespace orvix::host
