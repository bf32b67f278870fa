#include "host/engine/request_body.h"

#include <algorithm>

namespace orvix::host {
namespace {

// Reads grow the body in steps of this size, up to the cap.
constexpr size_t kBodyStep = 64 * 1024;

}  // namespace

Result<std::optional<std::string>> read_request_body(const BodyRead& read) {
  std::string body;
  size_t size = 0;
  for (;;) {
    if (size > kMaxRequestBody) return std::optional<std::string>();
    // One byte past the cap tells a body of exactly the cap from a longer one.
    const size_t room = std::min(kBodyStep, kMaxRequestBody + 1 - size);
    body.resize(size + room);
    const Result<size_t> got = read(body.data() + size, room);
    if (!got) return Error{"the request body could not be read: " + got.error()};
    if (*got == 0) break;
    size += std::min(*got, room);
  }
  body.resize(size);
  return std::optional<std::string>(std::move(body));
}

}  // namespace orvix::host
