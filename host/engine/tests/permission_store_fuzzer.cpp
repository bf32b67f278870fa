// Reads arbitrary bytes as the permission answers file: the reader must not
// crash, keep no more than its limit, keep only answers that can be written
// back, and what it keeps must read back the same after writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/engine/permission_store.h"

using namespace orvix::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const PermissionStore store = read_permission_store(input);
  if (store.answers.size() > kMaxPermissionAnswers) abort();
  for (const auto& [key, allowed] : store.answers) {
    if (!is_permission_origin(key.first) || permission_kind_name(key.second).empty()) abort();
  }
  const std::string written = write_permission_store(store);
  if (!(read_permission_store(written) == store)) abort();
  if (write_permission_store(read_permission_store(written)) != written) abort();
  return 0;
}
