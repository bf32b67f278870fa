#include "host/loader/tests/fake_system.h"

#include "base/text.h"

namespace orvix::host::loader::testing {

void FakeSystem::install(Hive hive, Channel channel, const std::string& folder, bool with_library) {
  registry.push_back({hive, RegistryView::wow64_32,
                      "Software\\Microsoft\\EdgeUpdate\\ClientState\\" +
                          std::string(channel_info(channel).client_id),
                      "EBWebView", folder});
  if (with_library) files.push_back(client_library_path(folder, "x64"));
}

void FakeSystem::set_policy(Hive hive, const std::string& policy, const std::string& application,
                            const std::string& data) {
  registry.push_back({hive, RegistryView::native,
                      "Software\\Policies\\Microsoft\\Edge\\WebView2\\" + policy, application,
                      data});
}

std::optional<std::string> FakeSystem::environment(std::string_view name) const {
  auto found = variables.find(std::string(name));
  if (found == variables.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

std::optional<std::string> FakeSystem::registry_value(Hive hive, RegistryView view,
                                                      std::string_view key,
                                                      std::string_view name) const {
  registry_reads.push_back(std::string(hive == Hive::current_user ? "HKCU" : "HKLM") + "|" +
                           (view == RegistryView::wow64_32 ? "32" : "native") + "|" +
                           std::string(key) + "|" + std::string(name));
  for (const RegistryEntry& entry : registry) {
    if (entry.hive == hive && entry.view == view && iequals_ascii(entry.key, key) &&
        iequals_ascii(entry.name, name) && !entry.data.empty()) {
      return entry.data;
    }
  }
  return std::nullopt;
}

bool FakeSystem::file_exists(std::string_view path) const {
  for (const std::string& file : files) {
    if (iequals_ascii(file, path)) return true;
  }
  return false;
}

std::optional<std::string> FakeSystem::product_version(std::string_view path) const {
  for (const auto& [file, version] : product_versions) {
    if (iequals_ascii(file, path)) return version;
  }
  return std::nullopt;
}

}  // namespace orvix::host::loader::testing
