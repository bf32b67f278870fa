#include "bridge/invoke_key.h"

#include <stdexcept>

#include "bridge/z85.h"

namespace orvix::bridge {

Result<std::string> try_make_invoke_key(const RandomSource& random) {
  std::string bytes(kInvokeKeyBytes, '\0');
  if (!random(bytes.data(), bytes.size())) return Error{kRandomSourceFailed};
  return z85_encode(bytes);
}

std::string make_invoke_key() {
  auto key = try_make_invoke_key();
  if (!key) throw std::runtime_error("cannot make the invoke key: " + key.error());
  return std::move(key).value();
}

const std::string& tool_invoke_key() {
  static const std::string key = make_invoke_key();
  return key;
}

bool invoke_keys_equal(std::string_view expected, std::string_view received) {
  unsigned char diff = expected.size() == received.size() ? 0 : 1;
  for (size_t i = 0; i < received.size(); ++i) {
    const char e = expected.empty() ? '\0' : expected[i % expected.size()];
    diff |= static_cast<unsigned char>(e ^ received[i]);
  }
  return diff == 0;
}

}  // namespace orvix::bridge
