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
// R is {"method","url","headers":[[name,value],...],"body":base64} as the
// engine reports the request ("http://ipc.localhost/..."); the harness hands
// it to the handler as the web view layer does, with the host's own scheme
// match, URL rewrite ("ipc://localhost/...") and request checks. A request
// the web view layer would refuse to build is answered with its status 400
// and "bad_request":text. A is {"status","headers":[[name,value],...],
// "body":base64}. A line that cannot be understood, or whose URL the web view
// would not hand to the line's scheme, is answered with {"id":N,"error":text}.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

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
  std::variant<HttpRequest, nlohmann::json> handed_over(const nlohmann::json& line,
                                                        std::string_view scheme) const;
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
