// The bridge harness: the shell's real request channel, application-origin
// handler and message path behind a JSON-lines interface, so that the page
// scripts can be tried in a real browser against the real shell side.
//
// Output line at start:
//   {"type":"ready","invoke_key":K,"application_origin":O,"scripts":[S0,S1,...]}
// Input lines, each answered by one output line with the same "id":
//   {"id":N,"type":"channel","request":R[,"webview_gone":true]}
//       -> {"id":N,"answered":true,"response":A} or {"id":N,"answered":false}
//   {"id":N,"type":"asset","request":R}          -> {"id":N,"answered":true,"response":A}
//   {"id":N,"type":"message","text":T,"url":U[,"webview_gone":true]}
//       -> {"id":N,"scripts":[script to evaluate in the sending page, ...]}
// R is {"method","url","headers":[[name,value],...],"body":base64}; A is
// {"status","headers":[[name,value],...],"body":base64}. A line that cannot be
// understood is answered with {"id":N,"error":text}.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/handler.h"
#include "bridge/channel_data.h"
#include "bridge/invoke.h"
#include "bridge/page_scripts.h"
#include "bridge/permissions.h"

namespace orvix::tools {

struct HarnessSettings {
  std::string invoke_key;
  std::string start_url = "https://velmora.ai/";
  bool use_https_scheme = false;
};

class BridgeHarness {
 public:
  explicit BridgeHarness(HarnessSettings settings);

  nlohmann::json ready_line() const;
  nlohmann::json handle_line(const nlohmann::json& line);

 private:
  nlohmann::json answer_channel(const nlohmann::json& line);
  nlohmann::json answer_asset(const nlohmann::json& line);
  nlohmann::json answer_message(const nlohmann::json& line);

  HarnessSettings settings_;
  std::unique_ptr<bridge::PermissionAuthority> permissions_;
  bridge::ChannelDataQueue channel_data_;
  bridge::BridgeServices services_;
  bridge::WebviewRef webview_{"main", "main"};
  assets::ApplicationOriginHandler assets_;
};

}  // namespace orvix::tools
