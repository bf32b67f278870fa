#include "installer/helper/runtime_presence.h"

#include <gtest/gtest.h>

namespace orvix::installer {
namespace {

TEST(RuntimePresence, PvValues) {
  EXPECT_TRUE(pv_announces_runtime("143.0.3650.58"));
  EXPECT_TRUE(pv_announces_runtime("86.0.616.0"));
  EXPECT_FALSE(pv_announces_runtime("0.0.0.0"));
  EXPECT_FALSE(pv_announces_runtime(""));
  EXPECT_FALSE(pv_announces_runtime(std::nullopt));
}

TEST(RuntimePresence, ThreePlacesCrossCheckedWithTheClient) {
  const ClientDiscovery finds{true, "143.0.3650.58"};
  const ClientDiscovery misses{false, "no runtime registered"};
  const auto none = std::nullopt;
  const struct {
    const char* what;
    std::vector<PvReading> readings;
    std::optional<ClientDiscovery> client;
    bool present;
    const char* mentions;
  } cases[] = {
      {"nothing anywhere",
       {{PvPlace::MachineWow6432, none}, {PvPlace::Machine, none}, {PvPlace::User, none}},
       misses,
       false,
       "no runtime version"},
      {"per user",
       {{PvPlace::MachineWow6432, none},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       finds,
       true,
       "HKCU\\Software"},
      {"per machine, 32-bit view",
       {{PvPlace::MachineWow6432, "120.0.1.2"}, {PvPlace::Machine, none}, {PvPlace::User, none}},
       finds,
       true,
       "WOW6432Node"},
      {"per machine, native view",
       {{PvPlace::MachineWow6432, none}, {PvPlace::Machine, "120.0.1.2"}, {PvPlace::User, none}},
       finds,
       true,
       "HKLM\\SOFTWARE"},
      {"uninstalled leaves 0.0.0.0",
       {{PvPlace::MachineWow6432, "0.0.0.0"}, {PvPlace::Machine, none}, {PvPlace::User, "0.0.0.0"}},
       finds,
       false,
       "no runtime version"},
      {"first real version wins over 0.0.0.0",
       {{PvPlace::MachineWow6432, "0.0.0.0"},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       finds,
       true,
       "143.0.3650.58 registered under HKCU"},
      {"registered but the client finds nothing",
       {{PvPlace::MachineWow6432, none},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       misses,
       false,
       "but the client finds no runtime"},
      {"the client finds one that installers cannot see",
       {{PvPlace::MachineWow6432, none}, {PvPlace::Machine, none}, {PvPlace::User, none}},
       finds,
       false,
       "no runtime version"},
      {"pv alone when the client cannot be asked",
       {{PvPlace::MachineWow6432, none},
        {PvPlace::Machine, none},
        {PvPlace::User, "143.0.3650.58"}},
       std::nullopt,
       true,
       "not asked"},
  };
  for (const auto& c : cases) {
    const auto presence = decide_runtime_presence(c.readings, c.client);
    EXPECT_EQ(presence.present, c.present) << c.what;
    EXPECT_NE(presence.explanation.find(c.mentions), std::string::npos)
        << c.what << ": " << presence.explanation;
  }
}

}  // namespace
}  // namespace orvix::installer
