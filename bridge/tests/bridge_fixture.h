// Shared set-up for the bridge tests and fuzz targets: services with a known
// key, the program's own permission authority and a record of standard-error
// lines (or a check of each line, for a fuzz target).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/channel_data.h"
#include "bridge/invoke.h"
#include "bridge/permissions.h"
#include "platform/form.h"

namespace orvix::bridge::testing {

inline constexpr std::string_view kTestKey = "rJ^8y/3vB.n!Qm-2kZ@p";
inline constexpr std::string_view kRemotePage = "https://velmora.ai";
// The boot page's origin in the Windows form; local_page() gives any form's.
inline constexpr std::string_view kLocalPage = "http://velmora.localhost";

inline std::string local_page(const platform::PlatformForm& form) {
  return platform::scheme_origin(form, "velmora", false);
}

struct BridgeFixture {
  std::unique_ptr<PermissionAuthority> authority = make_permission_authority();
  ChannelDataQueue queue;
  std::vector<std::string> error_lines;
  BridgeServices services;
  WebviewRef webview{"main", "main"};

  // The Windows form unless a test names another.
  explicit BridgeFixture(const platform::PlatformForm& form = platform::windows_form())
      : BridgeFixture([this](std::string_view line) { error_lines.emplace_back(line); }, form) {}

  explicit BridgeFixture(std::function<void(std::string_view)> report_error,
                         const platform::PlatformForm& form = platform::windows_form()) {
    services.platform = &form;
    services.invoke_key = std::string(kTestKey);
    services.permissions = authority.get();
    services.channel_data = &queue;
    services.custom_schemes = {"velmora", "ipc"};
    services.report_error = std::move(report_error);
  }
};

}  // namespace orvix::bridge::testing
