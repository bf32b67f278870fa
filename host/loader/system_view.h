// What the loader reads of the machine, as plain answers: the Win32 adapter
// (host/webview2/loader_system.cpp) answers from the registry, the process
// environment and the disk; the tests answer from tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/loader/versions.h"

namespace orvix::host::loader {

enum class Hive { current_user, local_machine };

// The registry view a key is read in. The runtime's updater is a 32-bit
// program, so its keys live in the 32-bit view (HKLM\Software\WOW6432Node on
// 64-bit Windows); policies are read in the process's own view.
enum class RegistryView { native, wow64_32 };

// One package of the calling process's package graph.
struct PackageEntry {
  std::string family_name;  // e.g. Microsoft.WebView2Runtime.Stable_8wekyb3d8bbwe
  std::string path;         // the package's installed folder
  BrowserVersion version;
};

class SystemView {
 public:
  virtual ~SystemView() = default;
  // An unset and an empty variable are both nothing.
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  // A string value, or a number as decimal text; nothing when the key or the
  // value is missing or empty. Key and value names are case-insensitive.
  virtual std::optional<std::string> registry_value(Hive hive, RegistryView view,
                                                    std::string_view key,
                                                    std::string_view name) const = 0;
  // True for an existing file (not a folder).
  virtual bool file_exists(std::string_view path) const = 0;
  // The ProductVersion text of the file's version record.
  virtual std::optional<std::string> product_version(std::string_view path) const = 0;
  // Empty for a process without package identity (and before Windows 8).
  virtual std::vector<PackageEntry> packages() const = 0;
};

// Who is asking: policies name applications by these.
struct ProcessIdentity {
  std::optional<std::string> app_user_model_id;
  std::string executable_name;    // "orvix-desktop.exe"
  std::string executable_folder;  // "C:\Apps\VelmoraAI"
  // Runs with an elevated token. What a standard user can change (the
  // environment it starts the process with, its own policies, files it can
  // write) must then not steer what an administrator's process loads.
  bool elevated = false;
};

}  // namespace orvix::host::loader
