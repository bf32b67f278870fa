#include "base/fatal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/thread_name.h"

namespace orvix {
namespace {

TEST(FatalReport, NamesThreadLocationAndMessage) {
  const FatalError error("Failed to setup app: no runtime");
  const std::string report = format_fatal_report("main", 4242, error.where(), error.message());
  const std::string expected_head =
      "fatal error in thread 'main' (id 4242) at base/tests/fatal_test.cpp:" +
      std::to_string(error.where().line()) + ":\n";
  EXPECT_EQ(report, expected_head + "Failed to setup app: no runtime\n");
}

TEST(FatalReport, ProjectRelativePaths) {
  EXPECT_EQ(project_relative_path("/usr/include/foo.h"), "/usr/include/foo.h");
  EXPECT_EQ(project_relative_path(ORVIX_TEST_SOURCE_ROOT "base/fatal.cpp"), "base/fatal.cpp");
  // As a compiler cache that rewrites absolute paths hands them over.
  EXPECT_EQ(project_relative_path("../../base/fatal.cpp"), "base/fatal.cpp");
}

std::string report_of(std::exception_ptr error, SourceLocation where) {
  ::testing::internal::CaptureStderr();
  write_fatal_report(error, where);
  return ::testing::internal::GetCapturedStderr();
}

// A worker's failure, whatever was thrown, becomes one report of that thread:
// a FatalError names where it was raised, anything else the place handling it.
TEST(FatalReport, AnyErrorBecomesTheThreadsReport) {
  set_current_thread_name("worker");
  const FatalError raised("random source failed");
  const SourceLocation handler = SourceLocation::current();
  const std::string raised_at = std::string(project_relative_path(raised.where().file_name())) +
                                ":" + std::to_string(raised.where().line());
  const std::string handled_at = std::string(project_relative_path(handler.file_name())) + ":" +
                                 std::to_string(handler.line());
  struct Case {
    std::exception_ptr error;
    std::string location, message;
  };
  const Case cases[] = {
      {std::make_exception_ptr(raised), raised_at, "random source failed"},
      {std::make_exception_ptr(std::runtime_error("bad thing")), handled_at, "bad thing"},
      {std::make_exception_ptr(42), handled_at, "unknown error"},
  };
  for (const Case& c : cases) {
    const std::string text = report_of(c.error, handler);
    EXPECT_TRUE(text.starts_with("fatal error in thread 'worker' (id ")) << text;
    EXPECT_NE(text.find(") at " + c.location + ":\n" + c.message + "\n"), std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace orvix
