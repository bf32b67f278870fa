// The invoke key: the secret every bridge request must carry, proving that it
// came from the scripts this shell installed rather than from some other page
// script guessing at the channel.
#pragma once

#include <string>
#include <string_view>

#include "base/random.h"
#include "base/result.h"

namespace orvix::bridge {

inline constexpr size_t kInvokeKeyBytes = 16;
inline constexpr size_t kInvokeKeyLength = 20;

// Z85 text of 16 fresh bytes from `random`; an error only when that source
// fails.
Result<std::string> try_make_invoke_key(const RandomSource& random = system_random_bytes);

// As above, but a failing random source throws std::runtime_error: there is
// no sound key without it.
std::string make_invoke_key();

// The key of a tool that serves the bridge without the client's start-up (the
// bridge harness): made on first use, the same for every caller afterwards
// (thread-safe). Never the client's key, which start-up makes and hands to
// every web view (app/invoke_key.h).
const std::string& tool_invoke_key();

// Comparison whose time does not depend on where the texts first differ, so
// the key cannot be guessed character by character.
bool invoke_keys_equal(std::string_view expected, std::string_view received);

}  // namespace orvix::bridge
