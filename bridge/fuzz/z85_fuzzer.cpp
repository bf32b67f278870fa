// Z85 both ways over any bytes: what encodes must decode to the same bytes,
// and text that decodes must be exactly what those bytes encode to (a value
// above 2^32 - 1 in a five-character group is an error, never a wrap-around).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/z85.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const auto encoded = orvix::bridge::z85_encode(input);
  check(encoded.ok() == (size % 4 == 0));
  if (encoded.ok()) {
    check(encoded->size() == size / 4 * 5);
    const auto decoded = orvix::bridge::z85_decode(*encoded);
    check(decoded.ok() && *decoded == input);
  }

  if (const auto decoded = orvix::bridge::z85_decode(input); decoded.ok()) {
    const auto again = orvix::bridge::z85_encode(*decoded);
    check(again.ok() && *again == input);
  }
  return 0;
}
