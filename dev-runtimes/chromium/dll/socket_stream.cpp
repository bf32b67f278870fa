#include "dev-runtimes/chromium/dll/socket_stream.h"

#include <ws2tcpip.h>

#include <atomic>
#include <mutex>

namespace orvix::chromium::dll {
namespace {

constexpr int kReadChunk = 64 * 1024;

sockaddr_in loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

}  // namespace

std::string socket_error_text(const char* what) {
  return std::string(what) + " failed (Winsock error " + std::to_string(WSAGetLastError()) + ")";
}

bool ensure_winsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// What the reader thread and the UI thread share: the callbacks, valid until
// close() (the UI thread checks before it runs a delivered piece).
struct SocketStream::Shared {
  Callbacks callbacks;
  bool closed = false;  // UI thread only
};

Result<std::unique_ptr<SocketStream>> SocketStream::connect_loopback(uint16_t port, UiQueue& queue,
                                                                     Callbacks callbacks) {
  if (!ensure_winsock()) return Error{"Winsock could not be started"};
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return Error{socket_error_text("socket")};
  // DevTools messages are small and answer each other: no batching delay.
  BOOL no_delay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
             sizeof(no_delay));
  const sockaddr_in address = loopback(port);
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    Error error{socket_error_text("connect")};
    closesocket(s);
    return error;
  }
  return std::make_unique<SocketStream>(s, queue, std::move(callbacks));
}

SocketStream::SocketStream(SOCKET socket, UiQueue& queue, Callbacks callbacks)
    : socket_(socket), queue_(queue), shared_(std::make_shared<Shared>()) {
  shared_->callbacks = std::move(callbacks);
  reader_ = std::thread([this] { read_loop(); });
}

SocketStream::~SocketStream() { close(); }

void SocketStream::read_loop() {
  auto shared = shared_;
  std::string chunk(kReadChunk, '\0');
  for (;;) {
    const int n = recv(socket_, chunk.data(), kReadChunk, 0);
    if (n <= 0) {
      std::string why = n == 0 ? "the peer closed the connection" : socket_error_text("recv");
      queue_.post([shared, why = std::move(why)] {
        if (shared->closed) return;
        shared->closed = true;
        if (shared->callbacks.on_end) shared->callbacks.on_end(why);
      });
      return;
    }
    queue_.post([shared, bytes = chunk.substr(0, n)]() mutable {
      if (!shared->closed && shared->callbacks.on_bytes)
        shared->callbacks.on_bytes(std::move(bytes));
    });
  }
}

Status SocketStream::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return Error{socket_error_text("send")};
    bytes.remove_prefix(n);
  }
  return ok_status();
}

void SocketStream::close() {
  shared_->closed = true;
  if (socket_ != INVALID_SOCKET) {
    // Wakes the reader out of recv.
    shutdown(socket_, SD_BOTH);
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  if (reader_.joinable()) reader_.join();
}

Result<std::unique_ptr<LoopbackListener>> LoopbackListener::open() {
  if (!ensure_winsock()) return Error{"Winsock could not be started"};
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return Error{socket_error_text("socket")};
  sockaddr_in address = loopback(0);
  int length = sizeof(address);
  if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(s, 4) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Error error{socket_error_text("listen")};
    closesocket(s);
    return error;
  }
  return std::unique_ptr<LoopbackListener>(new LoopbackListener(s, ntohs(address.sin_port)));
}

LoopbackListener::~LoopbackListener() { close(); }

void LoopbackListener::close() {
  if (socket_ == INVALID_SOCKET) return;
  closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

}  // namespace orvix::chromium::dll
