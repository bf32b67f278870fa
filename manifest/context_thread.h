// Builds the application context on its own thread with an 8 MiB stack: the
// construction is one large function whose frame would not fit the main
// thread's 1 MiB stack.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "base/stack_thread.h"

namespace orvix::manifest {

inline constexpr size_t kContextThreadStack = 8 * 1024 * 1024;

// Outer error: the thread could not be created ("unable to create thread with
// 8MiB stack: <reason>"). Inner result: what the constructor returned; a
// constructor that throws is reported as a failure, never as a crash.
template <typename T>
Result<Result<T>> run_on_context_thread(const std::string& thread_name,
                                        const std::function<Result<T>()>& constructor) {
  std::optional<Result<T>> outcome;
  const Status spawned = run_on_new_thread(thread_name, kContextThreadStack, [&] {
    try {
      outcome.emplace(constructor());
    } catch (const std::exception& e) {
      outcome.emplace(Error{e.what()});
    } catch (...) {
      outcome.emplace(Error{"unknown exception"});
    }
  });
  if (!spawned) return Error{"unable to create thread with 8MiB stack: " + spawned.error()};
  return std::move(*outcome);
}

}  // namespace orvix::manifest
