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

namespace orvix::bridge::testing {

inline constexpr std::string_view kTestKey = "rJ^8y/3vB.n!Qm-2kZ@p";
inline constexpr std::string_view kRemotePage = "https://velmora.ai";
inline constexpr std::string_view kLocalPage = "http://velmora.localhost";

struct BridgeFixture {
  std::unique_ptr<PermissionAuthority> authority = make_permission_authority();
  ChannelDataQueue queue;
  std::vector<std::string> error_lines;
  BridgeServices services;
  WebviewRef webview{"main", "main"};

  BridgeFixture()
      : BridgeFixture([this](std::string_view line) { error_lines.emplace_back(line); }) {}

  explicit BridgeFixture(std::function<void(std::string_view)> report_error) {
    services.invoke_key = std::string(kTestKey);
    services.permissions = authority.get();
    services.channel_data = &queue;
    services.custom_schemes = {"velmora", "ipc"};
    services.report_error = std::move(report_error);
  }
};

}  // namespace orvix::bridge::testing
