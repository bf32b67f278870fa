#include "app/fixed_runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace orvix::app {
namespace {

TEST(FixedRuntime, OnlyTheFixedKindSetsTheFolder) {
  const std::pair<manifest::WebviewRuntimeMode, std::optional<std::string>> cases[] = {
      {manifest::DownloadBootstrapper{}, std::nullopt},
      {manifest::EmbedBootstrapper{}, std::nullopt},
      {manifest::OfflineInstaller{}, std::nullopt},
      {manifest::SkipRuntimeInstall{}, std::nullopt},
      {manifest::FixedRuntime{"runtime\\webview2"}, "C:\\Apps\\Velmora\\runtime\\webview2"},
  };
  for (const auto& [mode, folder] : cases) {
    EXPECT_EQ(fixed_runtime_folder(mode, "C:\\Apps\\Velmora"), folder);
  }
  EXPECT_EQ(fixed_runtime_folder(manifest::FixedRuntime{"rt"}, "C:\\Apps\\"), "C:\\Apps\\rt");
}

}  // namespace
}  // namespace orvix::app
