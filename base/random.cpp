#include "base/random.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "base/system_library.h"
#else
#include <sys/random.h>
#include <cerrno>
#endif

namespace orvix {

#ifdef _WIN32
namespace {
using ProcessPrngFn = BOOL(WINAPI*)(PBYTE, SIZE_T);
using RtlGenRandomFn = BOOLEAN(WINAPI*)(PVOID, ULONG);

}  // namespace

bool system_random_bytes(void* out, size_t size) {
  // ProcessPrng exists from Windows 10 on; older systems and Wine fall back to
  // RtlGenRandom (exported as SystemFunction036), which draws from the same
  // kernel source.
  static const auto process_prng =
      find_system_function<ProcessPrngFn>(L"bcryptprimitives.dll", "ProcessPrng");
  if (process_prng && process_prng(static_cast<PBYTE>(out), size)) return true;
  static const auto rtl_gen_random =
      find_system_function<RtlGenRandomFn>(L"advapi32.dll", "SystemFunction036");
  auto* bytes = static_cast<unsigned char*>(out);
  while (rtl_gen_random && size > 0) {
    const ULONG chunk = size > 0x10000000 ? 0x10000000 : static_cast<ULONG>(size);
    if (!rtl_gen_random(bytes, chunk)) return false;
    bytes += chunk;
    size -= chunk;
  }
  return rtl_gen_random != nullptr;
}
#else
bool system_random_bytes(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t n = getrandom(bytes, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
#endif

uint64_t system_random_u64() {
  uint64_t value = 0;
  if (!system_random_bytes(&value, sizeof value)) throw std::runtime_error(kRandomSourceFailed);
  return value;
}

}  // namespace orvix
