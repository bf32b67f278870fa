#include "installer/helper/runtime_presence.h"

namespace orvix::installer {

std::string_view pv_place_name(PvPlace place) {
  switch (place) {
    case PvPlace::MachineWow6432:
      return "HKLM\\SOFTWARE\\WOW6432Node";
    case PvPlace::Machine:
      return "HKLM\\SOFTWARE";
    case PvPlace::User:
      return "HKCU\\Software";
  }
  return "?";
}

bool pv_announces_runtime(const std::optional<std::string>& pv) {
  return pv && !pv->empty() && *pv != "0.0.0.0";
}

RuntimePresence decide_runtime_presence(const std::vector<PvReading>& readings,
                                        const std::optional<ClientDiscovery>& client) {
  const PvReading* announced = nullptr;
  for (const auto& reading : readings) {
    if (pv_announces_runtime(reading.pv)) {
      announced = &reading;
      break;
    }
  }
  const std::string client_text =
      !client ? std::string("the client's discovery was not asked")
              : std::string(client->found ? "the client finds " : "the client finds no runtime: ") +
                    client->detail;
  if (!announced) {
    return {false, "no runtime version registered (pv); " + client_text};
  }
  const std::string where = "runtime " + *announced->pv + " registered under " +
                            std::string(pv_place_name(announced->place));
  if (client && !client->found) return {false, where + ", but " + client_text};
  return {true, where + "; " + client_text};
}

}  // namespace orvix::installer
