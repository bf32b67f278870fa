// The operating system's random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace orvix {

// Fills `out` with `size` bytes from the system's cryptographic random source
// (Windows: ProcessPrng, looked up at run time, else RtlGenRandom; elsewhere
// getrandom). Returns false only when no source could deliver.
bool system_random_bytes(void* out, size_t size);

// Where fresh random bytes come from: the system source in the program, a
// failing one in the tests of what happens when it fails.
using RandomSource = std::function<bool(void* out, size_t size)>;

// The text of every failure of the random source.
inline constexpr const char* kRandomSourceFailed = "the system random source failed";

// A random unsigned 64-bit number. Every caller needs unpredictable values and
// has no sound fallback, so a failing source throws std::runtime_error
// (kRandomSourceFailed): the work that asked fails, with a report, instead of
// the whole process ending without one.
uint64_t system_random_u64();

}  // namespace orvix
