#include "dev-runtimes/chromium/core/websocket.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvix::chromium {
namespace {

// What a server sends: unmasked frames.
std::string server_frame(uint8_t first_byte, std::string_view payload) {
  std::string frame(1, static_cast<char>(first_byte));
  if (payload.size() < 126) {
    frame.push_back(static_cast<char>(payload.size()));
  } else if (payload.size() <= 0xFFFF) {
    frame.push_back(126);
    frame.push_back(static_cast<char>(payload.size() >> 8));
    frame.push_back(static_cast<char>(payload.size()));
  } else {
    frame.push_back(127);
    for (int i = 7; i >= 0; --i)
      frame.push_back(static_cast<char>(uint64_t(payload.size()) >> (8 * i)));
  }
  return frame + std::string(payload);
}

std::string close_payload(uint16_t code, std::string_view reason = {}) {
  std::string p = {static_cast<char>(code >> 8), static_cast<char>(code)};
  return p + std::string(reason);
}

// Undoes a client frame's masking: (opcode byte, payload).
std::pair<uint8_t, std::string> unmask(std::string_view frame) {
  size_t at = 2;
  uint64_t size = uint8_t(frame[1]) & 0x7F;
  if (size == 126) {
    size = uint8_t(frame[2]) << 8 | uint8_t(frame[3]);
    at = 4;
  } else if (size == 127) {
    size = 0;
    for (int i = 0; i < 8; ++i) size = size << 8 | uint8_t(frame[2 + i]);
    at = 10;
  }
  const std::string_view mask = frame.substr(at, 4);
  std::string payload(frame.substr(at + 4, size));
  for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= mask[i % 4];
  return {uint8_t(frame[0]), payload};
}

TEST(WebSocketHandshake, AcceptValueOfTheProtocolsSample) {
  std::array<uint8_t, 16> nonce{};
  const std::string sample = "the sample nonce";
  std::copy(sample.begin(), sample.end(), nonce.begin());
  EXPECT_EQ(handshake_key(nonce), "dGhlIHNhbXBsZSBub25jZQ==");
  EXPECT_EQ(handshake_accept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketHandshake, RequestAsksForAnUpgradeOfThePath) {
  EXPECT_EQ(handshake_request("127.0.0.1", 9222, "/devtools/browser/x", "KEY"),
            "GET /devtools/browser/x HTTP/1.1\r\nHost: 127.0.0.1:9222\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Key: KEY\r\nSec-WebSocket-Version: 13\r\n\r\n");
}

TEST(WebSocketHandshake, ResponsesAcceptedIncompleteOrRefused) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  // Chromium's own answer, as its DevTools server writes it.
  const std::string chromium =
      "HTTP/1.1 101 WebSocket Protocol Handshake\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
  struct Case {
    std::string response;
    enum { kAccepted, kIncomplete, kRefused } outcome;
  };
  const Case cases[] = {
      {chromium, Case::kAccepted},
      {chromium + "\x81\x02hi", Case::kAccepted},
      {chromium.substr(0, chromium.size() - 2), Case::kIncomplete},
      {"", Case::kIncomplete},
      {"HTTP/1.1 101 Switching Protocols\r\nupgrade: websocket\r\nconnection: keep-alive, "
       "Upgrade\r\n"
       "sec-websocket-accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       Case::kAccepted},
      {"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", Case::kRefused},
      {"HTTP/1.1 1010 Odd\r\n\r\n", Case::kRefused},
      {"HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: wrong=\r\n\r\n",
       Case::kRefused},
      {"HTTP/1.1 101 OK\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
       "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       Case::kRefused},
      {"HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nSec-WebSocket-Accept: "
       "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       Case::kRefused},
      {"HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", Case::kRefused},
      {"HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nSec-WebSocket-Extensions: "
       "permessage-deflate\r\n\r\n",
       Case::kRefused},
      {std::string(20000, 'x'), Case::kRefused},
  };
  for (const auto& c : cases) {
    auto result = check_handshake_response(c.response, key);
    switch (c.outcome) {
      case Case::kAccepted:
        ASSERT_TRUE(result.ok()) << c.response << result.error();
        ASSERT_TRUE(result->has_value()) << c.response;
        EXPECT_EQ(**result, chromium.size() == c.response.size() || c.response.starts_with(chromium)
                                ? chromium.size()
                                : c.response.size());
        break;
      case Case::kIncomplete:
        ASSERT_TRUE(result.ok()) << c.response;
        EXPECT_FALSE(result->has_value()) << c.response;
        break;
      case Case::kRefused:
        EXPECT_FALSE(result.ok()) << c.response;
        break;
    }
  }
}

TEST(WebSocketFraming, ClientFramesAreMaskedWithTheRightLengthForm) {
  const std::array<uint8_t, 4> mask = {0x37, 0xfa, 0x21, 0x3d};
  // The protocol's own example: "Hello" masked.
  EXPECT_EQ(encode_client_frame(Opcode::kText, "Hello", mask),
            std::string("\x81\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58", 11));
  for (size_t size : {0u, 125u, 126u, 65535u, 65536u, 200000u}) {
    const std::string payload(size, 'p');
    const std::string frame = encode_client_frame(Opcode::kBinary, payload, mask);
    const size_t header = size < 126 ? 6 : size <= 0xFFFF ? 8 : 14;
    EXPECT_EQ(frame.size(), header + size) << size;
    EXPECT_EQ(uint8_t(frame[1]) & 0x80, 0x80) << "unmasked client frame";
    EXPECT_EQ(unmask(frame).second, payload) << size;
  }
  EXPECT_EQ(uint8_t(encode_client_frame(Opcode::kText, "x", mask, false)[0]), 0x01);
}

// A client whose upgrade already succeeded, recording what it sends and hears.
struct OpenClient {
  std::vector<std::string> sent;
  std::vector<std::string> texts;
  std::vector<std::string> binaries;
  std::vector<std::pair<uint16_t, std::string>> closes;
  std::unique_ptr<WebSocketClient> client;

  explicit OpenClient(size_t max_message = WebSocketClient::kDefaultMaxMessage) {
    client = std::make_unique<WebSocketClient>(
        WebSocketClient::Callbacks{
            .send = [this](std::string_view b) { sent.emplace_back(b); },
            .on_open = {},
            .on_text = [this](std::string t) { texts.push_back(std::move(t)); },
            .on_binary = [this](std::string b) { binaries.push_back(std::move(b)); },
            .on_closed = [this](uint16_t c,
                                std::string r) { closes.emplace_back(c, std::move(r)); }},
        [](uint8_t* out, size_t size) {
          for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i * 7 + 1);
        },
        max_message);
    client->start("127.0.0.1", 1, "/x");
    const std::string key = sent.at(0).substr(sent[0].find("Key: ") + 5, 24);
    client->receive(
        "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        handshake_accept(key) + "\r\n\r\n");
    sent.clear();
  }
};

TEST(WebSocketClient, MessagesArriveWholeWhateverTheSlicing) {
  const std::string big(70000, 'b');
  const std::string stream = server_frame(0x81, "one") + server_frame(0x01, "fr") +
                             server_frame(0x89, "ping in between") + server_frame(0x00, "ag") +
                             server_frame(0x80, "ment") + server_frame(0x82, big) +
                             server_frame(0x81, "\xe4\xbd\xa0");
  for (size_t slice : {1u, 2u, 3u, 7u, 100u, 100000u}) {
    OpenClient c;
    for (size_t at = 0; at < stream.size(); at += slice)
      c.client->receive(stream.substr(at, slice));
    EXPECT_EQ(c.texts, (std::vector<std::string>{"one", "fragment", "\xe4\xbd\xa0"})) << slice;
    ASSERT_EQ(c.binaries.size(), 1u);
    EXPECT_EQ(c.binaries[0], big);
    // The ping was answered at once, with its payload, inside the message.
    ASSERT_EQ(c.sent.size(), 1u);
    EXPECT_EQ(unmask(c.sent[0]), std::make_pair(uint8_t(0x8A), std::string("ping in between")));
    EXPECT_TRUE(c.closes.empty());
  }
}

TEST(WebSocketClient, ProtocolFaultsFailTheConnectionWithTheirCode) {
  struct Case {
    const char* name;
    std::string bytes;
    uint16_t code;
  };
  const Case cases[] = {
      {"reserved bit", server_frame(0xC1, "x"), kCloseProtocolError},
      {"unknown opcode", server_frame(0x83, "x"), kCloseProtocolError},
      {"masked by the server", std::string("\x81\x81\x00\x00\x00\x00x", 7), kCloseProtocolError},
      {"fragmented ping", server_frame(0x09, "x"), kCloseProtocolError},
      {"long ping", server_frame(0x89, std::string(126, 'x')), kCloseProtocolError},
      {"orphan continuation", server_frame(0x80, "x"), kCloseProtocolError},
      {"message inside a message", server_frame(0x01, "a") + server_frame(0x81, "b"),
       kCloseProtocolError},
      {"text not UTF-8", server_frame(0x81, "\xff\xfe"), kCloseInvalidData},
      {"too big", server_frame(0x82, std::string(2000, 'x')), kCloseTooBig},
      {"fragments too big",
       server_frame(0x02, std::string(600, 'x')) + server_frame(0x80, std::string(600, 'x')),
       kCloseTooBig},
      {"length with top bit", std::string("\x82\x7f\x80\x00\x00\x00\x00\x00\x00\x00", 10),
       kCloseProtocolError},
      {"one-byte close", server_frame(0x88, "x"), kCloseProtocolError},
      {"reserved close code", server_frame(0x88, close_payload(1005)), kCloseProtocolError},
      {"close reason not UTF-8", server_frame(0x88, close_payload(1000, "\xff")),
       kCloseInvalidData},
  };
  for (const auto& c : cases) {
    OpenClient client(1000);
    client.client->receive(c.bytes);
    ASSERT_EQ(client.closes.size(), 1u) << c.name;
    EXPECT_EQ(client.closes[0].first, c.code) << c.name;
    ASSERT_EQ(client.sent.size(), 1u) << c.name;
    EXPECT_EQ(unmask(client.sent[0]), std::make_pair(uint8_t(0x88), close_payload(c.code)))
        << c.name;
    // Nothing more is heard or sent after the failure.
    client.client->receive(server_frame(0x81, "late"));
    client.client->send_text("late");
    EXPECT_TRUE(client.texts.empty()) << c.name;
    EXPECT_EQ(client.sent.size(), 1u) << c.name;
  }
}

TEST(WebSocketClient, ClosingHandshakeFromEitherSide) {
  OpenClient server_first;
  server_first.client->receive(server_frame(0x88, close_payload(1001, "going away")));
  ASSERT_EQ(server_first.closes.size(), 1u);
  EXPECT_EQ(server_first.closes[0], std::make_pair(uint16_t(1001), std::string("going away")));
  EXPECT_EQ(unmask(server_first.sent.at(0)), std::make_pair(uint8_t(0x88), close_payload(1001)));

  OpenClient client_first;
  client_first.client->close(kCloseNormal, "bye");
  EXPECT_EQ(unmask(client_first.sent.at(0)),
            std::make_pair(uint8_t(0x88), close_payload(kCloseNormal, "bye")));
  EXPECT_TRUE(client_first.closes.empty()) << "closed before the server answered";
  client_first.client->receive(server_frame(0x81, "dropped while closing"));
  client_first.client->receive(server_frame(0x88, close_payload(kCloseNormal)));
  EXPECT_TRUE(client_first.texts.empty());
  ASSERT_EQ(client_first.closes.size(), 1u);
  EXPECT_EQ(client_first.sent.size(), 1u) << "the answer to our close needs no second close";

  OpenClient no_status;
  no_status.client->receive(server_frame(0x88, ""));
  EXPECT_EQ(no_status.closes.at(0).first, kCloseNoStatus);
  EXPECT_EQ(unmask(no_status.sent.at(0)).second, "");

  OpenClient lost;
  lost.client->connection_lost("reset");
  lost.client->connection_lost("again");
  EXPECT_EQ(lost.closes.size(), 1u);
}

TEST(WebSocketClient, RefusedUpgradeEndsTheConnection) {
  std::vector<std::pair<uint16_t, std::string>> closes;
  bool opened = false;
  WebSocketClient client(
      {.send = [](std::string_view) {},
       .on_open = [&] { opened = true; },
       .on_text = {},
       .on_binary = {},
       .on_closed = [&](uint16_t c, std::string r) { closes.emplace_back(c, r); }});
  client.start("127.0.0.1", 1, "/x");
  client.receive("HTTP/1.1 404 Not Found\r\n\r\n");
  EXPECT_FALSE(opened);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_NE(closes[0].second.find("404"), std::string::npos);
}

}  // namespace
}  // namespace orvix::chromium
