// How the browser process is started and reached: its argument list, its
// private user data folder, and the DevTools endpoint it announces in the
// DevToolsActivePort file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace orvix::chromium {

inline constexpr std::string_view kChromiumExecutable = "/usr/lib/chromium/chromium";

struct LaunchOptions {
  std::string executable{kChromiumExecutable};
  // The user data folder as the browser process sees it (a Linux path).
  std::string user_data_folder;
  // The environment options' AdditionalBrowserArguments, as the client set it.
  std::string additional_arguments;
  // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, when set: appended after the
  // options' arguments, as the real runtime does.
  std::optional<std::string> environment_arguments;
  // The environment options' Language ("en-US"); empty keeps the browser's.
  std::string language;
  // Chromium's sandbox cannot start as root.
  bool no_sandbox = false;
};

// The full argument list, executable first. Our own switches come first;
// the additional arguments follow, minus the switches the runtime must own
// (user data folder, DevTools endpoint, headless mode), and every
// --enable-features/--disable-features is merged into one of each (the
// union; a disabled feature is removed from the enabled list).
std::vector<std::string> chromium_arguments(const LaunchOptions& options);

// Splits an argument string as Windows splits a command line
// (CommandLineToArgvW's rules: blanks separate, double quotes group,
// backslashes escape only before a quote).
std::vector<std::string> split_command_line(std::string_view text);

// The browser's user data folder inside the profile folder the client
// passed ("<profile>\EBWebView", with the profile's own separator).
std::string chromium_user_data_folder(std::string_view profile_folder);

// "<user data folder>/DevToolsActivePort", with the folder's separator.
std::string devtools_active_port_file(std::string_view user_data_folder);

struct DevToolsEndpoint {
  uint16_t port = 0;
  std::string path;  // "/devtools/browser/<id>"
};

// The file's two lines: the port, then the browser target's path. An
// incomplete file (still being written) is an error too; callers retry.
Result<DevToolsEndpoint> parse_devtools_active_port(std::string_view text);

// "ws://127.0.0.1:<port><path>".
std::string browser_websocket_url(const DevToolsEndpoint& endpoint);

}  // namespace orvix::chromium
