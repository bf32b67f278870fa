// Test-only: Debian's Chromium started headless in its own process group with
// the runtime's launch plan, reached over a loopback socket through the
// core's own WebSocket client and Browser. Whatever happens to the test, the
// destructor kills the whole group, and the browser dies with the test
// process (parent-death signal) even when the test itself is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dev-runtimes/chromium/core/browser.h"
#include "dev-runtimes/chromium/core/websocket.h"

namespace orvix::chromium::testing {

// Generous: only a real fault waits this long, even on a loaded machine.
inline constexpr std::chrono::seconds kPatience{90};

class LiveBrowser {
 public:
  // Starts the browser; `extra_arguments` goes in as AdditionalBrowserArguments.
  explicit LiveBrowser(std::string extra_arguments = {});
  ~LiveBrowser();
  LiveBrowser(const LiveBrowser&) = delete;
  LiveBrowser& operator=(const LiveBrowser&) = delete;

  // Empty when the browser came up and the core is connected, else why not.
  const std::string& failure() const { return failure_; }

  Browser& browser() { return *browser_; }
  const std::string& download_folder() const { return download_folder_; }
  const std::string& staging_folder() const { return staging_folder_; }
  const std::string& user_data_folder() const { return user_data_folder_; }

  // Reads the socket and feeds the core until `done` holds; false when the
  // patience ran out or the connection ended first.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);
  // Runs the event loop for `duration` (only to let events that must NOT
  // come have their chance; never as an assertion of timing).
  void run_for(std::chrono::milliseconds duration);

  // Creates a page and waits for it.
  Page* open_page(PageListener& listener, const PageOptions& options = {});

  bool process_alive() const;
  pid_t process_group() const { return pid_; }

 private:
  bool pump(int timeout_ms);
  void stop();

  std::string root_;
  std::string user_data_folder_;
  std::string download_folder_;
  std::string staging_folder_;
  pid_t pid_ = -1;
  int socket_ = -1;
  bool closed_ = false;
  // ORVIX_DEVTOOLS_TRACE set: every message both ways goes to standard error.
  bool trace_ = false;
  std::string failure_;
  std::unique_ptr<WebSocketClient> socket_client_;
  std::unique_ptr<Browser> browser_;
};

}  // namespace orvix::chromium::testing
