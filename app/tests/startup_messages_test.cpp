#include "app/startup_messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace orvix::app {
namespace {

TEST(StartupMessages, FailureTableTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {context_thread_name(), "generated velmora-shell context creation"},
      {context_panicked_line(), "the generated velmora-shell `Context` panicked during creation\n"},
      {build_failed_message("PluginInitialization(\"opener\", \"bad\")"),
       "error while running velmora-shell application: PluginInitialization(\"opener\", \"bad\")"},
      {setup_failed_message("Could not find the webview runtime, make sure it is installed"),
       "Failed to setup app: Could not find the webview runtime, make sure it is installed"},
      {set_env_failed_message("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "C:\\app\\rt", "access denied"),
       "failed to set environment variable `WEBVIEW2_BROWSER_EXECUTABLE_FOLDER` to `C:\\app\\rt`: "
       "access denied"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
  EXPECT_EQ(kExitCodeFatal, 101);
  EXPECT_EQ(kExitCodeSuccess, 0);
}

}  // namespace
}  // namespace orvix::app
