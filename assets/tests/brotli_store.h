// Test helper: wraps bytes in a valid Brotli stream of uncompressed
// meta-blocks, so tests can build asset tables with any content without an
// encoder (none is linked into the Windows build).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvix::assets::testing {

class BitWriter {
 public:
  void put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) out_.push_back('\0');
      if ((value >> i) & 1u) out_.back() = static_cast<char>(out_.back() | (1 << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  void align() { used_ = 0; }
  void bytes(std::string_view data) {
    align();
    out_.append(data);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  int used_ = 0;
};

inline std::string brotli_store(std::string_view data) {
  BitWriter w;
  w.put(0, 1);  // WBITS: 16-bit window
  while (!data.empty()) {
    const size_t n = std::min<size_t>(data.size(), 65536);
    w.put(0, 1);                              // ISLAST
    w.put(0, 2);                              // MNIBBLES: 4 nibbles
    w.put(static_cast<uint32_t>(n - 1), 16);  // MLEN - 1
    w.put(1, 1);                              // ISUNCOMPRESSED
    w.bytes(data.substr(0, n));
    data.remove_prefix(n);
  }
  w.put(1, 1);  // ISLAST
  w.put(1, 1);  // ISLASTEMPTY
  return w.take();
}

}  // namespace orvix::assets::testing
