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

TEST(ClientWindows, WhatEachWindowOfTheInstalledClientIsSent) {
  const struct {
    const char* window_class;
    const char* title;
    CloseRequest request;
  } cases[] = {
      {"VelmoraShell", "VelmoraAI", CloseRequest::CloseWindow},
      {"VelmoraShell", "", CloseRequest::CloseWindow},
      // The missing-runtime task dialog, as the client shows it.
      {"#32770", "Error", CloseRequest::AnswerDialog},
      // The client's other dialogs, and windows of other classes.
      {"#32770", "Save As", CloseRequest::None},
      {"#32770", "", CloseRequest::None},
      {"velmorashell", "VelmoraAI", CloseRequest::None},
      {"Chrome_WidgetWin_0", "Error", CloseRequest::None},
      {"", "", CloseRequest::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(close_request_for(c.window_class, c.title, "VelmoraShell"), c.request)
        << c.window_class << " / " << c.title;
  }
  EXPECT_EQ(close_request_for("", "", ""), CloseRequest::None);
}

}  // namespace
}  // namespace orvix::installer
