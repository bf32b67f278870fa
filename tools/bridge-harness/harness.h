// The bridge harness: the shell's real request channel, application-origin
// handler and message path behind a JSON-lines interface, so that the page
// scripts can be tried in a real browser against the real shell side.
//
// Output line at start:
//   {"type":"ready","platform":P,"invoke_key":K,"application_origin":O,
//    "channel_origin":C,"scripts":[S0,S1,...]}
// P is the platform form the harness serves ("windows" or "linux", chosen by
// HarnessSettings::form); O and C are that form's origins of the application
// and of the request channel; the scripts are rendered for it.
// Input lines, each answered by one output line with the same "id":
//   {"id":N,"type":"channel","request":R[,"webview_gone":true]}
//       -> {"id":N,"answered":true,"response":A} or {"id":N,"answered":false}
//   {"id":N,"type":"asset","request":R}          -> {"id":N,"answered":true,"response":A}
//   {"id":N,"type":"message","text":T,"url":U[,"webview_gone":true]}
//       -> {"id":N,"scripts":[script to evaluate in the sending page, ...]}
// R is {"method","url","headers":[[name,value],...],"body":base64} as the
// engine reports the request (Windows form "http://ipc.localhost/...", Linux
// form "ipc://localhost/..."); the harness hands it to the handler as the web
// view layer of that form does, with the host's own scheme routing (Windows:
// match and URL rewrite to "ipc://localhost/..."; Linux: by the URL's own
// scheme, unchanged) and request checks. A request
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
#include "platform/form.h"

namespace orvix::tools {

struct HarnessSettings {
  // The platform form to serve; the Windows form unless a test asks for another.
  const platform::PlatformForm* form = &platform::windows_form();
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
