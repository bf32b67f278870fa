// Shared pieces of the Wine tests: a main window, message pumping and order
// checks over the test double's journal.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orvix::host::webview2::testing {

// A plain top-level window standing in for the shell's main window.
HWND create_main_window(int client_width = 800, int client_height = 600);

// Dispatches messages until `done` or the time limit; true when done.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// Position of the first entry equal to `entry` at or after `from`; -1 if none.
int find_entry(const std::vector<std::string>& journal, const std::string& entry, int from = 0);

// Empty when `expected` occurs in `journal` in this order (other entries may
// lie between); otherwise a description of the first one missing.
std::string missing_in_order(const std::vector<std::string>& journal,
                             const std::vector<std::string>& expected);

int count_prefix(const std::vector<std::string>& journal, const std::string& prefix);

}  // namespace orvix::host::webview2::testing
