// The operating system's random source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvix {

// Fills `out` with `size` bytes from the system's cryptographic random source
// (Windows: ProcessPrng, looked up at run time, else RtlGenRandom; elsewhere
// getrandom). Returns false only when no source could deliver.
bool system_random_bytes(void* out, size_t size);

// A random unsigned 64-bit number; aborts if the system source fails, since
// every caller needs unpredictable values and has no sound fallback.
uint64_t system_random_u64();

}  // namespace orvix
