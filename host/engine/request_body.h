// Reading a custom-scheme request's body from the engine's stream. The main
// thread reads it, so a page must not be able to freeze the window by
// posting without end: reading stops past a cap. A stream that fails part
// way has not ended: its body is not the bytes read so far.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace orvix::host {

// The largest request body read from an engine; a larger one is answered
// 413 without calling the handler.
inline constexpr size_t kMaxRequestBody = size_t{64} << 20;

// One read from the engine's stream into `into` (at most `room` bytes): how
// many bytes came, 0 at the end, or the stream's error.
using BodyRead = std::function<Result<size_t>(char* into, size_t room)>;

// The whole body; nothing when it runs past kMaxRequestBody; the stream's
// error when a read fails.
Result<std::optional<std::string>> read_request_body(const BodyRead& read);

}  // namespace orvix::host
