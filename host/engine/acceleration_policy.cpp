#include "host/engine/acceleration_policy.h"

#include <algorithm>
#include <cctype>

namespace orvix::host {
namespace {

// Mesa reads its boolean variables as "1", "y", "yes" or "true" in any case.
bool mesa_true(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value == "1" || value == "y" || value == "yes" || value == "true";
}

}  // namespace

AccelerationPolicy acceleration_policy(const GraphicsSystem& system) {
  const bool software =
      !system.has_render_node || (system.always_software && mesa_true(*system.always_software));
  return software ? AccelerationPolicy::never : AccelerationPolicy::engine_default;
}

}  // namespace orvix::host
