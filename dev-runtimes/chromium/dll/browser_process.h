// The browser behind one environment: the launcher started through Wine, its
// lifeline, the DevTools WebSocket and the core's Browser on top of it.
//
// Lifetime: the launcher ends Chromium's process group as soon as the
// lifeline connection closes. This object closes it when it is destroyed; the
// kernel closes it when the client's process ends in any other way, so no
// Chromium process outlives the client.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/result.h"
#include "dev-runtimes/chromium/core/browser.h"
#include "dev-runtimes/chromium/core/websocket.h"
#include "dev-runtimes/chromium/dll/socket_stream.h"
#include "dev-runtimes/common/ui_queue.h"

namespace orvix::chromium::dll {

using namespace dev_runtimes;  // the COM plumbing shared with the recording runtime

struct BrowserLaunch {
  std::wstring profile_folder;  // the client's user data folder (Windows path)
  std::string additional_arguments;
  std::optional<std::string> environment_arguments;
  std::string language;
};

// How long the browser may take to become reachable before the environment's
// creation fails. Chromium takes 3 to 5 s on this loaded machine; only a
// broken start reaches this.
inline constexpr UINT kStartTimeoutMs = 90'000;

class BrowserProcess {
 public:
  // Starts the launcher; `ready` runs once on the UI thread, when the core's
  // Browser may create pages, or with the reason it never will.
  BrowserProcess(UiQueue& queue, BrowserLaunch launch, std::function<void(Status)> ready);
  ~BrowserProcess();
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  chromium::Browser& browser() { return browser_; }
  UiQueue& queue() { return queue_; }
  // The user data folder, as the client sees it and as the browser does.
  const std::wstring& user_data_folder() const { return user_data_windows_; }

 private:
  void start();
  Status launch(const std::string& token, uint16_t lifeline_port);
  void lifeline_loop(std::string token);
  void on_report(const std::string& line);
  void connect(uint16_t port, const std::string& path);
  void finish(Status status);

  UiQueue& queue_;
  BrowserLaunch launch_;
  std::function<void(Status)> ready_;
  std::wstring user_data_windows_;
  std::string user_data_unix_;

  std::unique_ptr<LoopbackListener> listener_;
  SOCKET lifeline_ = INVALID_SOCKET;  // written by the lifeline thread, closed by the UI thread
  std::thread lifeline_thread_;
  std::shared_ptr<bool> alive_;
  UINT_PTR timeout_ = 0;

  std::unique_ptr<SocketStream> stream_;
  chromium::WebSocketClient websocket_;
  chromium::Browser browser_;
};

}  // namespace orvix::chromium::dll
