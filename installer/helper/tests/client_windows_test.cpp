#include "installer/helper/client_windows.h"

#include <gtest/gtest.h>

namespace orvix::installer {
namespace {

TEST(ClientWindows, InstalledClientPath) {
  const struct {
    const char* dir;
    const char* path;
  } cases[] = {
      {"C:\\Users\\a\\AppData\\Local\\Programs\\VelmoraAI",
       "C:\\Users\\a\\AppData\\Local\\Programs\\VelmoraAI\\orvix-desktop.exe"},
      {"C:\\Programs\\VelmoraAI\\", "C:\\Programs\\VelmoraAI\\orvix-desktop.exe"},
      {"C:/Programs/VelmoraAI//", "C:\\Programs\\VelmoraAI\\orvix-desktop.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(installed_client_path(c.dir, "orvix-desktop.exe"), c.path);
}

TEST(ClientWindows, OnlyTheClientInTheInstallFolderIsAskedToClose) {
  const std::string client =
      installed_client_path("C:\\Users\\a\\Programs\\VelmoraAI", "orvix-desktop.exe");
  const struct {
    const char* image;
    bool ours;
  } cases[] = {
      {"C:\\Users\\a\\Programs\\VelmoraAI\\orvix-desktop.exe", true},
      {"c:\\users\\A\\PROGRAMS\\velmoraai\\ORVIX-DESKTOP.EXE", true},
      {"C:/Users/a/Programs/VelmoraAI/orvix-desktop.exe", true},
      {"\\\\?\\C:\\Users\\a\\Programs\\VelmoraAI\\orvix-desktop.exe", true},
      // Another copy of the client, or another program with the same window class.
      {"C:\\Users\\a\\Downloads\\orvix-desktop.exe", false},
      {"C:\\Users\\a\\Programs\\VelmoraAI\\other.exe", false},
      {"C:\\Users\\a\\Programs\\VelmoraAI\\orvix-desktop.exe.bak", false},
      {"C:\\Users\\a\\Programs\\VelmoraAI\\sub\\orvix-desktop.exe", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_installed_client(c.image, client), c.ours) << c.image;
  EXPECT_FALSE(is_installed_client("", ""));
}

}  // namespace
}  // namespace orvix::installer
