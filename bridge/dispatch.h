// Dispatch of one bridge request: where it came from, whether it carries this
// process's invoke key, whether the permission table admits it, and which
// handler (if any) answers it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/invoke.h"
#include "bridge/permissions.h"

namespace orvix::bridge {

// A page counts as local when its URL is on the application origin or is
// served by one of the registered custom schemes, in the platform's form:
// Windows, the application origin's host over http or https (following the
// URL's own scheme, any port) or "<http(s)>://<name>.localhost"; Linux,
// "<name>://localhost" (any port), the application origin
// "velmora://localhost" among them. Anything else, the remote service's pages
// included, the other form's local URLs (on Linux "http://velmora.localhost"
// is some local web server, not the shell), and any URL that does not parse,
// is remote.
bool is_local_url(const platform::PlatformForm& form, std::string_view url,
                  const std::vector<std::string>& custom_schemes);
RequestOrigin request_origin(const platform::PlatformForm& form, std::string_view url,
                             const std::vector<std::string>& custom_schemes);

// "plugin:<plugin>|<command>[|...]" split into its plug-in and command parts
// (command empty when there is no "|"); nothing for an application command.
struct PluginCommand {
  std::string_view plugin;
  std::string_view command;
};
std::optional<PluginCommand> split_plugin_command(std::string_view cmd);

// The standard-error line for a request with the wrong key. The expected key
// is withheld (standard error may be collected, and the key is what every
// request is checked against); the received text is escaped and shortened so
// that it cannot forge further lines or flood the log.
std::string key_mismatch_line(std::string_view received);

// Answers `request` through `respond` exactly once, except when the invoke
// key is wrong: then only the standard-error line is written and the request
// is never answered. False in that case only, so that a caller holding the
// request open knows no answer comes.
bool dispatch(const BridgeServices& services, const WebviewRef& webview, InvokeRequest request,
              const InvokeResponder& respond);

// The same with the request's headers given apart from it (`request.headers`
// is not read): commands read headers only while dispatch runs, so a caller
// that holds them already need not copy them into the request.
bool dispatch(const BridgeServices& services, const WebviewRef& webview,
              const InvokeRequest& request, const HttpHeaders& headers,
              const InvokeResponder& respond);

}  // namespace orvix::bridge
