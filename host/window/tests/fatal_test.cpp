#include "host/window/fatal.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(FatalReport, NamesThreadLocationAndMessage) {
  const FatalError error("Failed to setup app: no runtime");
  const std::string report = format_fatal_report("main", 4242, error.where(), error.message());
  const std::string expected_head =
      "fatal error in thread 'main' (id 4242) at host/window/tests/fatal_test.cpp:" +
      std::to_string(error.where().line()) + ":\n";
  EXPECT_EQ(report, expected_head + "Failed to setup app: no runtime\n");
}

TEST(FatalReport, KeepsPathsOutsideTheProject) {
  EXPECT_EQ(project_relative_path("/usr/include/foo.h"), "/usr/include/foo.h");
}

}  // namespace
}  // namespace orvix
