// Feeds arbitrary request parts through the request builder and the response
// header block: neither may crash, and a built request never carries a
// header the engine could split into two lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/engine/custom_scheme.h"
#include "host/engine/scheme_exchange.h"

using namespace orvix;
using namespace orvix::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // Fields are separated by 0x1F: method, url, then name/value pairs.
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\x1F') {
      fields.push_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  RawSchemeRequest raw;
  raw.method = fields[0];
  if (fields.size() > 1) raw.url = rewrite_request_url(fields[1], "http", "ipc");
  for (size_t i = 2; i + 1 < fields.size(); i += 2)
    raw.headers.push_back({fields[i], fields[i + 1]});
  auto request = build_scheme_request(raw);
  if (request.ok()) {
    for (const auto& h : request->headers.entries()) {
      if (h.value.find('\n') != std::string::npos || h.value.find('\r') != std::string::npos)
        abort();
    }
    std::string block = header_block(request->headers);
    size_t lines = 0;
    for (char c : block) lines += c == '\n';
    if (lines > request->headers.size()) abort();
  }
  (void)match_scheme(input, "http", {"ipc", "velmora"});
  return 0;
}
