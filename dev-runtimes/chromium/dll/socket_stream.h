// A connected loopback TCP socket with a reader thread. What arrives is handed
// to the UI thread in order through the queue; writes happen on the caller's
// thread (the UI thread), blocking until the kernel took the bytes.
#pragma once

#include <winsock2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "base/result.h"
#include "dev-runtimes/common/ui_queue.h"

namespace orvix::chromium::dll {

using namespace dev_runtimes;  // the COM plumbing shared with the recording runtime

// Winsock started once per process and kept (sockets may be made at any
// time while the client runs).
bool ensure_winsock();

class SocketStream {
 public:
  struct Callbacks {
    std::function<void(std::string bytes)> on_bytes;  // UI thread
    std::function<void(std::string why)> on_end;      // UI thread, once
  };

  // Connects to 127.0.0.1:`port`.
  static Result<std::unique_ptr<SocketStream>> connect_loopback(uint16_t port, UiQueue& queue,
                                                                Callbacks callbacks);
  // Takes over a connected socket and starts reading.
  SocketStream(SOCKET socket, UiQueue& queue, Callbacks callbacks);
  ~SocketStream();
  SocketStream(const SocketStream&) = delete;
  SocketStream& operator=(const SocketStream&) = delete;

  Status write(std::string_view bytes);
  // Ends the connection; no callback runs afterwards.
  void close();

 private:
  struct Shared;
  void read_loop();

  SOCKET socket_;
  UiQueue& queue_;
  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

// A listening socket on 127.0.0.1 with a port the system picks.
class LoopbackListener {
 public:
  static Result<std::unique_ptr<LoopbackListener>> open();
  ~LoopbackListener();
  uint16_t port() const { return port_; }
  SOCKET socket() const { return socket_; }
  // Unblocks a thread waiting in accept().
  void close();

 private:
  LoopbackListener(SOCKET socket, uint16_t port) : socket_(socket), port_(port) {}
  SOCKET socket_;
  uint16_t port_;
};

std::string socket_error_text(const char* what);

}  // namespace orvix::chromium::dll
