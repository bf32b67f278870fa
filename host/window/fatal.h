// Fatal errors: the few conditions the shell cannot survive. They are thrown
// where they arise, caught at the boundary of every window procedure and
// callback the system calls (so they never unwind through its frames), and
// reported once by the thread that ends because of them.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace orvix {

class FatalError : public std::exception {
 public:
  explicit FatalError(std::string message,
                      std::source_location where = std::source_location::current())
      : message_(std::move(message)), where_(where) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const std::source_location& where() const { return where_; }

 private:
  std::string message_;
  std::source_location where_;
};

// The report's text:
//   fatal error in thread 'main' (id 4242) at host/win32/native_window.cpp:120:
//   <message>
std::string format_fatal_report(std::string_view thread_name, uint64_t thread_id,
                                const std::source_location& where, std::string_view message);

// The source path as the report shows it: relative to the project folder.
std::string_view project_relative_path(std::string_view path);

}  // namespace orvix
