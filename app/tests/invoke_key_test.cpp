#include "app/invoke_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "base/fatal.h"

namespace orvix::app {
namespace {

TEST(StartupInvokeKey, MadeFromTheRandomSource) {
  const RandomSource fixed = [](void* out, size_t size) {
    std::memset(out, 0x86, size);
    return true;
  };
  const std::string key = startup_invoke_key(fixed);
  EXPECT_EQ(key.size(), 20u);
  EXPECT_EQ(key, startup_invoke_key(fixed));
  EXPECT_NE(key, startup_invoke_key(system_random_bytes));
}

// The process must not end without a report: start-up's handling catches the
// fatal error, writes the report naming this place and exits with 101.
TEST(StartupInvokeKey, AFailingSourceIsAFatalErrorOfStartUp) {
  const RandomSource failing = [](void*, size_t) { return false; };
  try {
    startup_invoke_key(failing);
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message(), "cannot make the invoke key: the system random source failed");
    EXPECT_TRUE(std::string_view(error.where().file_name()).ends_with("app/invoke_key.cpp"))
        << error.where().file_name();
  }
}

}  // namespace
}  // namespace orvix::app
