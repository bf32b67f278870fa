#include "host/engine/web_view_decisions.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

TEST(Navigation, HooksAskedInOrderUntilTheFirstRefusal) {
  std::vector<std::string> asked;
  auto hook = [&](std::string name, bool allow) {
    return NavigationHook([&asked, name, allow](std::string_view) {
      asked.push_back(name);
      return allow;
    });
  };
  EXPECT_TRUE(allow_navigation("https://velmora.ai/", {}));
  EXPECT_TRUE(allow_navigation("file:///c:/x", {hook("opener", true), hook("builtin", true)}));
  EXPECT_EQ(asked, (std::vector<std::string>{"opener", "builtin"}));
  asked.clear();
  EXPECT_FALSE(allow_navigation("x", {hook("a", true), hook("b", false), hook("c", true)}));
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(allow_navigation("x", {NavigationHook{}}));  // a plug-in without a hook allows
}

TEST(Download, DefaultKeepsTheProposedPath) {
  DownloadRequest request{"https://velmora.ai/f.zip", "C:\\Users\\a\\Downloads\\f.zip"};
  EXPECT_EQ(decide_download(request, {}), (DownloadDecision{true, request.proposed_path}));
  auto deny = [](const DownloadRequest&) { return DownloadDecision{false, {}}; };
  EXPECT_FALSE(decide_download(request, deny).allow);
}

}  // namespace
}  // namespace orvix::host
