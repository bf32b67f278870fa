// Whether the web engine runtime is installed, decided the way installers
// decide it (the stable runtime's "pv" value) and cross-checked with what the
// client itself will find when it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::installer {

// The stable runtime's client key, below Software\Microsoft\EdgeUpdate\Clients.
inline constexpr std::string_view kStableRuntimeClientId = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Where installers look for "pv", in this order.
enum class PvPlace { MachineWow6432, Machine, User };
std::string_view pv_place_name(PvPlace place);

struct PvReading {
  PvPlace place;
  std::optional<std::string> pv;  // unset when the key or the value is missing
};

// A runtime announces itself with a version; an uninstalled one can leave
// "0.0.0.0" (or an empty value) behind.
bool pv_announces_runtime(const std::optional<std::string>& pv);

struct ClientDiscovery {
  bool found = false;
  std::string detail;  // the version found, or why nothing was
};

struct RuntimePresence {
  bool present = false;
  std::string explanation;  // one line for the installer's log
};

// Present only when some place announces a runtime and the client's own
// discovery (when it can be asked) finds one: a "pv" left behind by a broken
// install would otherwise skip the download and leave a client that cannot
// start.
RuntimePresence decide_runtime_presence(const std::vector<PvReading>& readings,
                                        const std::optional<ClientDiscovery>& client);

}  // namespace orvix::installer
