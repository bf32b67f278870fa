// Feeds arbitrary suggested names (a site's Content-Disposition) through the
// download name decision: whatever comes in, the name is one plain file name
// that is not hidden, every numbered candidate fits in one file name, and a
// name that was whole UTF-8 stays whole UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/engine/download_name.h"

using namespace orvix::host;

namespace {

bool valid_utf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string suggested(reinterpret_cast<const char*>(data), size);
  const std::string name = download_file_name(suggested);
  if (name.empty() || name.front() == '.') std::abort();
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) std::abort();
  }
  const std::string longest = numbered_file_name(name, kDownloadNameAttempts - 1);
  if (longest.size() + kEngineWorkingSuffix.size() > kMaxFileNameBytes) std::abort();
  if (valid_utf8(suggested) && !valid_utf8(name)) std::abort();
  return 0;
}
