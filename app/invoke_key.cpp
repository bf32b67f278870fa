#include "app/invoke_key.h"

#include "base/fatal.h"
#include "bridge/invoke_key.h"

namespace orvix::app {

std::string startup_invoke_key(const RandomSource& random) {
  auto key = bridge::try_make_invoke_key(random);
  if (!key) throw FatalError("cannot make the invoke key: " + key.error());
  return std::move(*key);
}

}  // namespace orvix::app
