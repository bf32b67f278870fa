// A machine for the loader's decisions, given as tables: environment
// variables, registry values (per hive and view), files and their version
// records, and the process's packages. It also notes every registry read, so
// a test can see where the loader looked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/loader/discovery.h"
#include "host/loader/system_view.h"

namespace orvix::host::loader::testing {

struct RegistryEntry {
  Hive hive;
  RegistryView view;
  std::string key;
  std::string name;
  std::string data;
};

class FakeSystem : public SystemView {
 public:
  std::map<std::string, std::string> variables;
  std::vector<RegistryEntry> registry;
  std::vector<std::string> files;
  std::map<std::string, std::string> product_versions;
  std::vector<PackageEntry> package_graph;
  mutable std::vector<std::string> registry_reads;  // "HKCU|32|key|name"

  // A runtime registered the way its installer does (ClientState key, 32-bit
  // view) with its client library present unless told otherwise.
  void install(Hive hive, Channel channel, const std::string& folder, bool with_library = true);
  void set_policy(Hive hive, const std::string& policy, const std::string& application,
                  const std::string& data);

  std::optional<std::string> environment(std::string_view name) const override;
  std::optional<std::string> registry_value(Hive hive, RegistryView view, std::string_view key,
                                            std::string_view name) const override;
  bool file_exists(std::string_view path) const override;
  std::optional<std::string> product_version(std::string_view path) const override;
  std::vector<PackageEntry> packages() const override { return package_graph; }
};

inline const ProcessIdentity kProcess{std::nullopt, "orvix-desktop.exe", "C:\\Apps\\VelmoraAI"};

}  // namespace orvix::host::loader::testing
