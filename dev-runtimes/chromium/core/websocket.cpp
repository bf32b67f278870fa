#include "dev-runtimes/chromium/core/websocket.h"

#include <cstring>
#include <utility>

#include "base/base64.h"
#include "base/random.h"
#include "base/text.h"
#include "dev-runtimes/chromium/core/sha1.h"

namespace orvix::chromium {
namespace {

constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// An upgrade answer longer than this is not the browser's.
constexpr size_t kMaxHandshake = 16 * 1024;
constexpr size_t kMaxControlPayload = 125;

// True when the comma-separated `list` holds `token` (any ASCII case).
bool has_token(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (iequals_ascii(trim_blanks(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

bool is_control(Opcode op) {
  return op == Opcode::kClose || op == Opcode::kPing || op == Opcode::kPong;
}
bool is_known(uint8_t op) { return op <= 0x2 || (op >= 0x8 && op <= 0xA); }

// Status codes a peer may put in a close frame (RFC 6455, 7.4).
bool is_valid_close_code(uint16_t code) {
  if (code < 1000 || code >= 5000) return false;
  if (code == 1004 || code == 1005 || code == 1006 || code == 1015) return false;
  return code <= 1014 || code >= 3000;
}

void default_random(uint8_t* out, size_t size) {
  while (size > 0) {
    const uint64_t value = system_random_u64();
    const size_t n = size < sizeof(value) ? size : sizeof(value);
    std::memcpy(out, &value, n);
    out += n;
    size -= n;
  }
}

}  // namespace

std::string handshake_key(const std::array<uint8_t, 16>& nonce) {
  return base64_encode(std::string_view(reinterpret_cast<const char*>(nonce.data()), nonce.size()));
}

std::string handshake_accept(std::string_view key) {
  std::string text(key);
  text += kGuid;
  const auto digest = sha1(text);
  return base64_encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string handshake_request(std::string_view host, uint16_t port, std::string_view path,
                              std::string_view key) {
  std::string request = "GET ";
  request += path.empty() ? std::string_view("/") : path;
  request += " HTTP/1.1\r\nHost: ";
  request += host;
  request += ":" + std::to_string(port);
  request += "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
  request += key;
  request += "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  return request;
}

Result<std::optional<size_t>> check_handshake_response(std::string_view received,
                                                       std::string_view key) {
  const size_t end = received.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (received.size() > kMaxHandshake) return Error{"the upgrade answer is too long"};
    return std::optional<size_t>();
  }
  std::string_view head = received.substr(0, end);
  size_t line_end = head.find("\r\n");
  const std::string_view status = head.substr(0, line_end);
  // "HTTP/1.1 101 Switching Protocols"
  const size_t space = status.find(' ');
  const std::string_view code =
      space == std::string_view::npos ? std::string_view() : status.substr(space + 1, 4);
  if (status.substr(0, 5) != "HTTP/" || (code != "101" && code != "101 ")) {
    return Error{"the upgrade was refused: " + std::string(status)};
  }
  bool upgrade = false, connection = false, accept = false;
  const std::string expected = handshake_accept(key);
  while (line_end != std::string_view::npos) {
    head.remove_prefix(line_end + 2);
    line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      return Error{"malformed header line in the upgrade answer"};
    const std::string_view name = trim_blanks(line.substr(0, colon));
    const std::string_view value = trim_blanks(line.substr(colon + 1));
    if (iequals_ascii(name, "Upgrade")) {
      upgrade = iequals_ascii(value, "websocket");
    } else if (iequals_ascii(name, "Connection")) {
      connection = has_token(value, "upgrade");
    } else if (iequals_ascii(name, "Sec-WebSocket-Accept")) {
      accept = value == expected;
      if (!accept) return Error{"the upgrade answer's Sec-WebSocket-Accept does not match the key"};
    } else if (iequals_ascii(name, "Sec-WebSocket-Extensions") ||
               iequals_ascii(name, "Sec-WebSocket-Protocol")) {
      // We asked for neither; a server that picks one speaks a framing we
      // would misread.
      return Error{"the upgrade answer selects " + std::string(name) + " we did not ask for"};
    }
  }
  if (!upgrade) return Error{"the upgrade answer lacks Upgrade: websocket"};
  if (!connection) return Error{"the upgrade answer lacks Connection: Upgrade"};
  if (!accept) return Error{"the upgrade answer lacks Sec-WebSocket-Accept"};
  return std::optional<size_t>(end + 4);
}

std::string encode_client_frame(Opcode opcode, std::string_view payload,
                                const std::array<uint8_t, 4>& mask, bool final) {
  std::string frame;
  frame.reserve(payload.size() + 14);
  frame.push_back(static_cast<char>((final ? 0x80 : 0x00) | static_cast<uint8_t>(opcode)));
  const uint64_t size = payload.size();
  if (size < 126) {
    frame.push_back(static_cast<char>(0x80 | size));
  } else if (size <= 0xFFFF) {
    frame.push_back(static_cast<char>(0x80 | 126));
    frame.push_back(static_cast<char>(size >> 8));
    frame.push_back(static_cast<char>(size));
  } else {
    frame.push_back(static_cast<char>(0x80 | 127));
    for (int i = 7; i >= 0; --i) frame.push_back(static_cast<char>(size >> (8 * i)));
  }
  frame.append(reinterpret_cast<const char*>(mask.data()), mask.size());
  const size_t start = frame.size();
  frame.append(payload);
  for (size_t i = 0; i < payload.size(); ++i) frame[start + i] ^= static_cast<char>(mask[i % 4]);
  return frame;
}

WebSocketClient::WebSocketClient(Callbacks callbacks, RandomSource random, size_t max_message)
    : callbacks_(std::move(callbacks)),
      random_(random ? std::move(random) : RandomSource(default_random)),
      max_message_(max_message) {}

void WebSocketClient::start(std::string_view host, uint16_t port, std::string_view path) {
  if (state_ != State::kIdle) return;
  std::array<uint8_t, 16> nonce{};
  random_(nonce.data(), nonce.size());
  key_ = handshake_key(nonce);
  state_ = State::kConnecting;
  callbacks_.send(handshake_request(host, port, path, key_));
}

void WebSocketClient::receive(std::string_view bytes) {
  if (state_ == State::kClosed || state_ == State::kIdle) return;
  buffer_.append(bytes);
  if (state_ == State::kConnecting) read_handshake();
  if (state_ == State::kOpen || state_ == State::kClosing) read_frames();
}

void WebSocketClient::read_handshake() {
  auto checked = check_handshake_response(buffer_, key_);
  if (!checked) {
    buffer_.clear();
    finish(kCloseProtocolError, checked.error());
    return;
  }
  if (!*checked) return;
  buffer_.erase(0, **checked);
  state_ = State::kOpen;
  if (callbacks_.on_open) callbacks_.on_open();
}

void WebSocketClient::read_frames() {
  size_t at = 0;
  while (state_ == State::kOpen || state_ == State::kClosing) {
    const std::string_view rest = std::string_view(buffer_).substr(at);
    if (rest.size() < 2) break;
    const uint8_t b0 = static_cast<uint8_t>(rest[0]);
    const uint8_t b1 = static_cast<uint8_t>(rest[1]);
    const bool final = b0 & 0x80;
    const uint8_t op = b0 & 0x0F;
    if (b0 & 0x70) return fail(kCloseProtocolError, "reserved bits set in a frame");
    if (!is_known(op)) return fail(kCloseProtocolError, "unknown opcode " + std::to_string(op));
    if (b1 & 0x80) return fail(kCloseProtocolError, "the server masked a frame");
    uint64_t size = b1 & 0x7F;
    size_t header = 2;
    if (size == 126) {
      if (rest.size() < 4) break;
      size = uint64_t(uint8_t(rest[2])) << 8 | uint8_t(rest[3]);
      header = 4;
    } else if (size == 127) {
      if (rest.size() < 10) break;
      size = 0;
      for (int i = 0; i < 8; ++i) size = size << 8 | uint8_t(rest[2 + i]);
      if (size >> 63) return fail(kCloseProtocolError, "frame length with its top bit set");
      header = 10;
    }
    const Opcode opcode = static_cast<Opcode>(op);
    if (is_control(opcode) && (size > kMaxControlPayload || !final)) {
      return fail(kCloseProtocolError, "oversized or fragmented control frame");
    }
    // Refuse before buffering: the length is the peer's claim.
    if (size > max_message_ || (!is_control(opcode) && message_.size() + size > max_message_)) {
      return fail(kCloseTooBig, "message larger than " + std::to_string(max_message_) + " bytes");
    }
    if (rest.size() - header < size) break;
    std::string payload(rest.substr(header, size));
    at += header + size;
    if (!handle_frame(final, opcode, std::move(payload))) return;
  }
  buffer_.erase(0, at);
}

bool WebSocketClient::handle_frame(bool final, Opcode opcode, std::string payload) {
  switch (opcode) {
    case Opcode::kPing:
      if (state_ == State::kOpen) send_frame(Opcode::kPong, payload);
      return true;
    case Opcode::kPong:
      return true;
    case Opcode::kClose: {
      uint16_t code = kCloseNoStatus;
      std::string reason;
      if (payload.size() == 1) {
        fail(kCloseProtocolError, "close frame with a one-byte payload");
        return false;
      }
      if (payload.size() >= 2) {
        code = static_cast<uint16_t>(uint8_t(payload[0]) << 8 | uint8_t(payload[1]));
        reason = payload.substr(2);
        if (!is_valid_close_code(code)) {
          fail(kCloseProtocolError, "invalid close code " + std::to_string(code));
          return false;
        }
        if (!is_valid_utf8(reason)) {
          fail(kCloseInvalidData, "close reason is not UTF-8");
          return false;
        }
      }
      if (state_ == State::kOpen) {
        // Echo the code, as the closing handshake asks.
        std::string echo;
        if (code != kCloseNoStatus) {
          echo.push_back(static_cast<char>(code >> 8));
          echo.push_back(static_cast<char>(code));
        }
        send_frame(Opcode::kClose, echo);
      }
      finish(code, std::move(reason));
      return false;
    }
    case Opcode::kContinuation:
      if (!message_opcode_) {
        fail(kCloseProtocolError, "continuation frame without a message");
        return false;
      }
      message_ += payload;
      break;
    case Opcode::kText:
    case Opcode::kBinary:
      if (message_opcode_) {
        fail(kCloseProtocolError, "new message before the previous one ended");
        return false;
      }
      message_opcode_ = opcode;
      message_ = std::move(payload);
      break;
  }
  if (!final) return true;
  const Opcode kind = *message_opcode_;
  std::string message = std::move(message_);
  message_.clear();
  message_opcode_.reset();
  if (state_ != State::kOpen) return true;  // closing: data is dropped
  if (kind == Opcode::kText) {
    if (!is_valid_utf8(message)) {
      fail(kCloseInvalidData, "text message is not UTF-8");
      return false;
    }
    if (callbacks_.on_text) callbacks_.on_text(std::move(message));
  } else if (callbacks_.on_binary) {
    callbacks_.on_binary(std::move(message));
  }
  return state_ == State::kOpen;
}

void WebSocketClient::send_frame(Opcode opcode, std::string_view payload) {
  std::array<uint8_t, 4> mask{};
  random_(mask.data(), mask.size());
  callbacks_.send(encode_client_frame(opcode, payload, mask));
}

void WebSocketClient::send_text(std::string_view text) {
  if (state_ == State::kOpen) send_frame(Opcode::kText, text);
}

void WebSocketClient::send_binary(std::string_view bytes) {
  if (state_ == State::kOpen) send_frame(Opcode::kBinary, bytes);
}

void WebSocketClient::send_ping(std::string_view payload) {
  if (state_ == State::kOpen) send_frame(Opcode::kPing, payload.substr(0, kMaxControlPayload));
}

void WebSocketClient::close(uint16_t code, std::string_view reason) {
  if (state_ != State::kOpen) {
    if (state_ == State::kConnecting || state_ == State::kIdle) finish(code, std::string(reason));
    return;
  }
  std::string payload;
  payload.push_back(static_cast<char>(code >> 8));
  payload.push_back(static_cast<char>(code));
  payload.append(reason.substr(0, kMaxControlPayload - 2));
  send_frame(Opcode::kClose, payload);
  state_ = State::kClosing;
}

void WebSocketClient::connection_lost(std::string_view why) { finish(1006, std::string(why)); }

void WebSocketClient::fail(uint16_t code, std::string reason) {
  if (state_ == State::kOpen) {
    std::string payload;
    payload.push_back(static_cast<char>(code >> 8));
    payload.push_back(static_cast<char>(code));
    send_frame(Opcode::kClose, payload);
  }
  buffer_.clear();
  finish(code, std::move(reason));
}

void WebSocketClient::finish(uint16_t code, std::string reason) {
  if (state_ == State::kClosed) return;
  state_ = State::kClosed;
  message_.clear();
  message_opcode_.reset();
  if (callbacks_.on_closed) callbacks_.on_closed(code, std::move(reason));
}

}  // namespace orvix::chromium
