// The engine's GPU path is left to the engine wherever a GPU draws, and
// switched off where Mesa's software renderer would stand in for one.
#include "host/engine/acceleration_policy.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

TEST(AccelerationPolicy, SoftwarePathOnlyWithoutAGpu) {
  struct Case {
    bool render_node;
    std::optional<std::string> always_software;
    AccelerationPolicy policy;
  };
  const Case cases[] = {
      {true, std::nullopt, AccelerationPolicy::engine_default},
      {false, std::nullopt, AccelerationPolicy::never},
      {false, "0", AccelerationPolicy::never},
      {true, "1", AccelerationPolicy::never},
      {true, "true", AccelerationPolicy::never},
      {true, "YES", AccelerationPolicy::never},
      {true, "y", AccelerationPolicy::never},
      {true, "0", AccelerationPolicy::engine_default},
      {true, "false", AccelerationPolicy::engine_default},
      {true, "", AccelerationPolicy::engine_default},
      {true, "2", AccelerationPolicy::engine_default},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(acceleration_policy({c.render_node, c.always_software}), c.policy)
        << c.render_node << " " << c.always_software.value_or("(unset)");
  }
}

}  // namespace
}  // namespace orvix::host
