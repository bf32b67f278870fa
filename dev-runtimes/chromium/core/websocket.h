// A WebSocket client (RFC 6455) over bytes: the opening handshake, framing,
// masking, fragmented messages, ping/pong and the closing handshake. It owns
// no socket: the shell writes what `send` hands it and feeds `receive` with
// whatever arrives, in any slicing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvix::chromium {

enum class Opcode : uint8_t {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xA,
};

// Close codes the client itself sends or reports.
inline constexpr uint16_t kCloseNormal = 1000;
inline constexpr uint16_t kCloseProtocolError = 1002;
inline constexpr uint16_t kCloseInvalidData = 1007;
inline constexpr uint16_t kCloseTooBig = 1009;
// Reported (never sent) when the peer closed without a status code.
inline constexpr uint16_t kCloseNoStatus = 1005;

// "dGhlIHNhbXBsZSBub25jZQ==" for the RFC's sample nonce: the base64 of 16
// random bytes.
std::string handshake_key(const std::array<uint8_t, 16>& nonce);

// base64(SHA-1(key + the protocol's GUID)): what the server must echo in
// Sec-WebSocket-Accept.
std::string handshake_accept(std::string_view key);

// The HTTP/1.1 upgrade request for `path` (e.g. "/devtools/browser/<id>").
std::string handshake_request(std::string_view host, uint16_t port, std::string_view path,
                              std::string_view key);

// Checks the server's answer to the upgrade request in the bytes received so
// far: nothing yet when the header block is incomplete, else the length of
// the header block (bytes after it are already frames), or why the upgrade
// was refused (status other than 101, missing upgrade headers, wrong accept).
Result<std::optional<size_t>> check_handshake_response(std::string_view received,
                                                       std::string_view key);

// One client frame: FIN set unless `final` is false, masked with `mask`.
std::string encode_client_frame(Opcode opcode, std::string_view payload,
                                const std::array<uint8_t, 4>& mask, bool final = true);

class WebSocketClient {
 public:
  struct Callbacks {
    // Bytes to write to the socket, in order.
    std::function<void(std::string_view bytes)> send;
    // The upgrade was accepted: messages may be sent from now on.
    std::function<void()> on_open;
    // One complete text message (fragments joined, valid UTF-8).
    std::function<void(std::string text)> on_text;
    // One complete binary message.
    std::function<void(std::string bytes)> on_binary;
    // The connection is over (closing handshake done, refused upgrade or a
    // protocol error, which the client has answered with a close frame):
    // the shell closes the socket. Called once.
    std::function<void(uint16_t code, std::string reason)> on_closed;
  };
  // Fills a masking key or a handshake nonce.
  using RandomSource = std::function<void(uint8_t* out, size_t size)>;

  static constexpr size_t kDefaultMaxMessage = 256u << 20;

  // `random` defaults to the system's cryptographic source.
  explicit WebSocketClient(Callbacks callbacks, RandomSource random = {},
                           size_t max_message = kDefaultMaxMessage);

  // Sends the upgrade request. Call once, after the socket connected.
  void start(std::string_view host, uint16_t port, std::string_view path);
  // Everything the socket delivered, in order.
  void receive(std::string_view bytes);
  // Sends one text message (unfragmented). Ignored unless open.
  void send_text(std::string_view text);
  void send_binary(std::string_view bytes);
  void send_ping(std::string_view payload = {});
  // Starts the closing handshake; on_closed follows the server's answer.
  void close(uint16_t code = kCloseNormal, std::string_view reason = {});
  // The socket ended (read returned 0 or failed): reports on_closed once.
  void connection_lost(std::string_view why);

  bool is_open() const { return state_ == State::kOpen; }

 private:
  enum class State { kIdle, kConnecting, kOpen, kClosing, kClosed };

  void read_handshake();
  void read_frames();
  // Handles one complete frame; false when the connection was failed.
  bool handle_frame(bool final, Opcode opcode, std::string payload);
  void send_frame(Opcode opcode, std::string_view payload);
  void fail(uint16_t code, std::string reason);
  void finish(uint16_t code, std::string reason);

  Callbacks callbacks_;
  RandomSource random_;
  size_t max_message_;
  State state_ = State::kIdle;
  std::string key_;
  std::string buffer_;                    // received, not yet consumed
  std::optional<Opcode> message_opcode_;  // a fragmented message in progress
  std::string message_;
};

}  // namespace orvix::chromium
