// Fatal errors: the few conditions the shell cannot survive. They are thrown
// where they arise, caught at the boundary of every window procedure and
// callback the system calls (so they never unwind through its frames), and
// reported once by the thread that ends because of them. They live in base
// because every layer raises them and every thread reports them, the worker
// pool's included.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace orvix {

// Where a fatal error was raised. std::source_location needs a compiler
// builtin that the clang of the sanitizer builds lacks; the older builtins
// below work with every compiler we build with.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) {
    return SourceLocation(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  constexpr SourceLocation(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

class FatalError : public std::exception {
 public:
  explicit FatalError(std::string message, SourceLocation where = SourceLocation::current())
      : message_(std::move(message)), where_(where) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const SourceLocation& where() const { return where_; }

 private:
  std::string message_;
  SourceLocation where_;
};

// The report's text:
//   fatal error in thread 'main' (id 4242) at host/win32/native_window.cpp:120:
//   <message>
std::string format_fatal_report(std::string_view thread_name, uint64_t thread_id,
                                const SourceLocation& where, std::string_view message);

// The source path as the report shows it: relative to the project folder.
std::string_view project_relative_path(std::string_view path);

// Writes the fatal-error report of the calling thread to standard error.
void write_fatal_report(const FatalError& error);

// The same for any error a thread ends its work with: a FatalError reports
// where it was raised, anything else `where` (the place that handles it).
void write_fatal_report(std::exception_ptr error, SourceLocation where = SourceLocation::current());

}  // namespace orvix
