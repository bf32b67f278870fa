// Whether the web engine runtime is installed, decided the way installers
// decide it (the stable runtime's "pv" value) and cross-checked with what the
// client itself will find when it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/loader/system_view.h"
#include "installer/helper/helper_texts.h"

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

// The stable runtime's "pv" in the three places: HKLM's 32-bit view
// (SOFTWARE\WOW6432Node), HKLM's own view, and HKCU (its 32-bit view, where
// the runtime's 32-bit updater writes).
std::vector<PvReading> read_runtime_pv(const host::loader::SystemView& system);

// A runtime announces itself with a version; an uninstalled one can leave
// "0.0.0.0" (or an empty value) behind.
bool pv_announces_runtime(const std::optional<std::string>& pv);

struct ClientDiscovery {
  bool found = false;
  std::string detail;  // the version and folder found, or why nothing was
};

// What the client installed as `install_dir`\`exe_name` will find when it
// starts: the client's own loader question (host/loader's available_runtime)
// asked with the client's identity, which policies are keyed by, and no
// browser folder of its own, as the client asks it.
// The client is started by the user, so it asks with the user's rights (not
// elevated), whatever rights the installer runs with. The detail is in
// `language`.
ClientDiscovery discover_as_client(const host::loader::SystemView& system,
                                   std::string_view install_dir, std::string_view exe_name,
                                   std::string_view arch, Language language = Language::English);

struct RuntimePresence {
  bool present = false;
  std::string explanation;  // one line for the installer's log
};

// Present only when some place announces a runtime and the client's own
// discovery finds one: a "pv" left behind by a broken install would otherwise
// skip the download and leave a client that cannot start.
RuntimePresence decide_runtime_presence(const std::vector<PvReading>& readings,
                                        const ClientDiscovery& client,
                                        Language language = Language::English);

}  // namespace orvix::installer
