// The loader's view of this machine: environment variables, the registry (in
// the view a decision asks for), files and their version records, and the
// package graph of the calling process. Reads only; every decision is made
// in host/loader.
#pragma once

#include <string>

#include "host/loader/system_view.h"

namespace orvix::host::webview2 {

class Win32System final : public loader::SystemView {
 public:
  std::optional<std::string> environment(std::string_view name) const override;
  std::optional<std::string> registry_value(loader::Hive hive, loader::RegistryView view,
                                            std::string_view key,
                                            std::string_view name) const override;
  bool file_exists(std::string_view path) const override;
  std::optional<std::string> product_version(std::string_view path) const override;
  std::vector<loader::PackageEntry> packages() const override;
};

// This process: its application user model ID (when it has one), its
// executable's file name and folder, and whether its token is elevated.
loader::ProcessIdentity current_process();

// Whether the standard user behind this elevated process could change the
// file `path` or what its folder holds (write, replace, delete, or change
// the permissions). True whenever that cannot be shown otherwise.
bool writable_by_standard_user(const std::wstring& path);

// The client library's folder for this build: x64, x86 or arm64.
const char* runtime_architecture();

}  // namespace orvix::host::webview2
