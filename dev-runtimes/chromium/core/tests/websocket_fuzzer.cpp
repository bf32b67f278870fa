// Whatever the peer sends after the upgrade: the client must never crash,
// must hand out only whole valid-UTF-8 text messages, and must report the
// end of the connection at most once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "dev-runtimes/chromium/core/websocket.h"

using namespace orvix;
using namespace orvix::chromium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string sent;
  int closes = 0;
  WebSocketClient client(
      {.send = [&](std::string_view b) { sent.append(b); },
       .on_open = {},
       .on_text =
           [](std::string t) {
             if (!is_valid_utf8(t)) abort();
           },
       .on_binary = {},
       .on_closed = [&](uint16_t, std::string) { ++closes; }},
      [](uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i);
      },
      1 << 16);
  client.start("127.0.0.1", 1, "/x");
  const size_t at = sent.find("Key: ") + 5;
  const std::string key = sent.substr(at, sent.find('\r', at) - at);
  client.receive(
      "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
      handshake_accept(key) + "\r\n\r\n");
  // The first byte picks a slice size, so partial frames are exercised too.
  const size_t slice = size > 0 ? (data[0] % 16) + 1 : 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (size_t i = 1; i < bytes.size(); i += slice) client.receive(bytes.substr(i, slice));
  client.connection_lost("end of input");
  if (closes != 1) abort();
  return 0;
}
