// The texts and exit codes of start-up and shutdown: what a console sees when
// the program cannot start, and how the process ends.
#pragma once

#include <string>
#include <string_view>

namespace orvix::app {

inline constexpr int kExitCodeSuccess = 0;
inline constexpr int kExitCodeFatal = 101;

// The window shell's name, as thread names and messages show it.
inline constexpr std::string_view kShellName = "velmora-shell";

// "generated velmora-shell context creation"
std::string context_thread_name();

// Written after the context thread's own report when its constructor failed.
// "the generated velmora-shell `Context` panicked during creation\n"
std::string context_panicked_line();

// "error while running velmora-shell application: <debug text>"
std::string build_failed_message(std::string_view debug_text);

// "Failed to setup app: <text>"
std::string setup_failed_message(std::string_view text);

// "failed to set environment variable `NAME` to `VALUE`: <system error>"
std::string set_env_failed_message(std::string_view name, std::string_view value,
                                   std::string_view system_error);

}  // namespace orvix::app
