// Test-only: a plain HTTP server on a loopback port that answers every
// request with one small page and counts what it saw, so a test can tell
// whether the browser really went to the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvix::chromium::testing {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;
  // Request lines received so far ("GET /popup HTTP/1.1").
  std::vector<std::string> requests() const;

 private:
  void serve();

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace orvix::chromium::testing
