#include "installer/helper/runtime_presence.h"

#include <variant>

#include "host/loader/discovery.h"

namespace orvix::installer {

namespace loader = host::loader;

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

std::vector<PvReading> read_runtime_pv(const loader::SystemView& system) {
  const std::string key =
      "Software\\Microsoft\\EdgeUpdate\\Clients\\" + std::string(kStableRuntimeClientId);
  const auto pv = [&](loader::Hive hive, loader::RegistryView view) {
    return system.registry_value(hive, view, key, "pv");
  };
  return {
      {PvPlace::MachineWow6432, pv(loader::Hive::local_machine, loader::RegistryView::wow64_32)},
      {PvPlace::Machine, pv(loader::Hive::local_machine, loader::RegistryView::native)},
      {PvPlace::User, pv(loader::Hive::current_user, loader::RegistryView::wow64_32)},
  };
}

bool pv_announces_runtime(const std::optional<std::string>& pv) {
  return pv && !pv->empty() && *pv != "0.0.0.0";
}

ClientDiscovery discover_as_client(const loader::SystemView& system, std::string_view install_dir,
                                   std::string_view exe_name, std::string_view arch) {
  const loader::ProcessIdentity client{std::nullopt, std::string(exe_name),
                                       std::string(install_dir)};
  const auto found = loader::available_runtime(system, client, {}, arch);
  if (const auto* available = std::get_if<loader::AvailableRuntime>(&found)) {
    return {true, available->version + " in " + available->runtime.folder};
  }
  if (std::get<loader::DiscoveryError>(found) == loader::DiscoveryError::not_supported) {
    return {false, "its fixed runtime folder is inside a browser's own installation"};
  }
  return {false, "no runtime folder holding EBWebView\\" + std::string(arch) +
                     "\\EmbeddedBrowserWebView.dll, version " +
                     loader::format_version(loader::kMinimumRuntimeVersion) + " or later"};
}

RuntimePresence decide_runtime_presence(const std::vector<PvReading>& readings,
                                        const ClientDiscovery& client) {
  const PvReading* announced = nullptr;
  for (const auto& reading : readings) {
    if (pv_announces_runtime(reading.pv)) {
      announced = &reading;
      break;
    }
  }
  const std::string client_text =
      (client.found ? "the client finds " : "the client finds no runtime: ") + client.detail;
  if (!announced) {
    return {false, "no runtime version registered (pv); " + client_text};
  }
  const std::string where = "runtime " + *announced->pv + " registered under " +
                            std::string(pv_place_name(announced->place));
  if (!client.found) return {false, where + ", but " + client_text};
  return {true, where + "; " + client_text};
}

}  // namespace orvix::installer
