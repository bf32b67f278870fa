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
                                   std::string_view exe_name, std::string_view arch,
                                   Language language) {
  const bool zh = language == Language::SimplifiedChinese;
  const loader::ProcessIdentity client{std::nullopt, std::string(exe_name),
                                       std::string(install_dir), /*elevated=*/false};
  const auto found = loader::available_runtime(system, client, {}, arch);
  if (const auto* available = std::get_if<loader::AvailableRuntime>(&found)) {
    return {true, available->version + (zh ? "，位于 " : " in ") + available->runtime.folder};
  }
  if (std::get<loader::DiscoveryError>(found) == loader::DiscoveryError::not_supported) {
    return {false, zh ? "它的固定运行时文件夹位于浏览器自身的安装目录中"
                      : "its fixed runtime folder is inside a browser's own installation"};
  }
  const std::string library = "EBWebView\\" + std::string(arch) + "\\EmbeddedBrowserWebView.dll";
  const std::string minimum = loader::format_version(loader::kMinimumRuntimeVersion);
  if (zh) return {false, "没有包含 " + library + " 且版本不低于 " + minimum + " 的运行时文件夹"};
  return {false, "no runtime folder holding " + library + ", version " + minimum + " or later"};
}

RuntimePresence decide_runtime_presence(const std::vector<PvReading>& readings,
                                        const ClientDiscovery& client, Language language) {
  const bool zh = language == Language::SimplifiedChinese;
  const PvReading* announced = nullptr;
  for (const auto& reading : readings) {
    if (pv_announces_runtime(reading.pv)) {
      announced = &reading;
      break;
    }
  }
  const std::string client_text =
      zh ? (client.found ? "客户端找到 " : "客户端找不到运行时：") + client.detail
         : (client.found ? "the client finds " : "the client finds no runtime: ") + client.detail;
  if (!announced) {
    return {false, (zh ? "未登记运行时版本 (pv)；" : "no runtime version registered (pv); ") +
                       client_text};
  }
  const std::string place(pv_place_name(announced->place));
  const std::string where = zh ? "运行时 " + *announced->pv + " 登记于 " + place
                               : "runtime " + *announced->pv + " registered under " + place;
  if (!client.found) return {false, where + (zh ? "，但" : ", but ") + client_text};
  return {true, where + (zh ? "；" : "; ") + client_text};
}

}  // namespace orvix::installer
