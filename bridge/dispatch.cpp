#include "bridge/dispatch.h"

#include <cstdio>

#include "assets/origin.h"
#include "base/text.h"
#include "base/url.h"
#include "bridge/channel_data.h"
#include "bridge/identifiers.h"
#include "bridge/invoke_key.h"

namespace orvix::bridge {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kChannelFetch = "fetch";
constexpr size_t kLoggedKeyLimit = 64;

bool is_custom_scheme_host(std::string_view host, const std::vector<std::string>& schemes) {
  constexpr std::string_view kSuffix = ".localhost";
  if (!host.ends_with(kSuffix)) return false;
  const std::string_view name = host.substr(0, host.size() - kSuffix.size());
  for (const auto& scheme : schemes) {
    if (name == scheme) return true;
  }
  return false;
}

bool is_registered(std::string_view scheme, const std::vector<std::string>& schemes) {
  for (const auto& name : schemes) {
    if (scheme == name) return true;
  }
  return false;
}

void report(const BridgeServices& services, std::string_view line) {
  if (services.report_error) {
    services.report_error(line);
  } else {
    // stdio rather than iostreams: the stream machinery would add several
    // hundred kilobytes to the static executable for this one line.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

// The channel plug-in's one command: hand over data queued for a page channel.
InvokeResponse fetch_channel_data(ChannelDataQueue* queue, const HttpHeaders& headers) {
  const auto header = headers.get(kChannelIdHeader);
  const auto id = header && is_visible_ascii(*header) ? parse_u32_decimal(*header) : std::nullopt;
  if (!id) return InvokeResponse::error_message("missing channel id header");
  auto data = queue ? queue->take(*id) : std::nullopt;
  if (!data) return InvokeResponse::error_message("data not found");
  return std::move(*data);
}

// Runs a plug-in command if a registered plug-in has it; false otherwise.
// The opener's commands have no handler here: nothing in this program can
// grant them, so none could ever be reached.
bool run_plugin_command(const BridgeServices& services, const PluginCommand& target,
                        const HttpHeaders& headers, const InvokeResponder& respond) {
  if (target.plugin == kChannelPlugin && target.command == kChannelFetch) {
    respond(fetch_channel_data(services.channel_data, headers));
    return true;
  }
  return false;
}

// "Command <name><what>", the text of a refusal; built in one allocation, as
// refusals are the common answer to remote pages.
std::string command_text(std::string_view name, std::string_view what) {
  constexpr std::string_view kCommand = "Command ";
  std::string text;
  text.reserve(kCommand.size() + name.size() + what.size());
  text.append(kCommand).append(name).append(what);
  return text;
}

// Every local host ends in ".localhost" (Windows form) or is "localhost"
// right after "//" (Linux form); most requests come from the remote site, and
// this spares them a full URL parse.
bool may_be_local(const platform::PlatformForm& form, std::string_view text) {
  const bool own_scheme = form.scheme_url_form == platform::SchemeUrlForm::kOwnScheme;
  const char before = own_scheme ? '/' : '.';
  const std::string_view host = own_scheme ? "/localhost" : ".localhost";
  for (size_t at = text.find(before); at != std::string_view::npos;
       at = text.find(before, at + 1)) {
    if (starts_with_icase(text.substr(at), host)) return true;
  }
  return false;
}

}  // namespace

bool is_local_url(const platform::PlatformForm& form, std::string_view text,
                  const std::vector<std::string>& custom_schemes) {
  if (!may_be_local(form, text)) return false;
  const auto url = parse_url(text);
  if (!url || !url->has_authority) return false;
  const Url app = assets::application_origin(form, url->scheme == "https");
  if (form.scheme_url_form == platform::SchemeUrlForm::kOwnScheme) {
    // "<scheme>://localhost" on any port, the application origin's scheme
    // being one of the registered ones. A custom scheme's host is kept as
    // written; the engine hands any spelling of it to the scheme's handler.
    if (url->host.size() != app.host.size() || !starts_with_icase(url->host, app.host)) {
      return false;
    }
    return url->scheme == app.scheme || is_registered(url->scheme, custom_schemes);
  }
  if (url->scheme != app.scheme) return false;
  // Same host as the application origin, on any port; this also covers every
  // URL relative to the application origin URL, which has no port of its own.
  if (url->host == app.host) return true;
  return is_custom_scheme_host(url->host, custom_schemes);
}

RequestOrigin request_origin(const platform::PlatformForm& form, std::string_view url,
                             const std::vector<std::string>& custom_schemes) {
  if (is_local_url(form, url, custom_schemes)) return RequestOrigin::make_local();
  return RequestOrigin::make_remote(std::string(url));
}

std::optional<PluginCommand> split_plugin_command(std::string_view cmd) {
  if (!cmd.starts_with(kPluginPrefix)) return std::nullopt;
  const std::string_view rest = cmd.substr(kPluginPrefix.size());
  const size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return PluginCommand{rest, {}};
  const std::string_view after = rest.substr(bar + 1);
  return PluginCommand{rest.substr(0, bar), after.substr(0, after.find('|'))};
}

std::string key_mismatch_line(std::string_view received) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line(kInvokeKeyField);
  line += " expected [withheld] but received ";
  for (char c : received.substr(0, kLoggedKeyLimit)) {
    const auto b = static_cast<uint8_t>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      line.push_back(c);
    } else {
      line += "\\x";
      line.push_back(kHex[b >> 4]);
      line.push_back(kHex[b & 0xF]);
    }
  }
  if (received.size() > kLoggedKeyLimit) {
    line += "... (" + std::to_string(received.size()) + " bytes)";
  }
  return line;
}

bool dispatch(const BridgeServices& services, const WebviewRef& webview, InvokeRequest request,
              const InvokeResponder& respond) {
  return dispatch(services, webview, request, request.headers, respond);
}

bool dispatch(const BridgeServices& services, const WebviewRef& webview,
              const InvokeRequest& request, const HttpHeaders& headers,
              const InvokeResponder& respond) {
  const RequestOrigin origin =
      services.platform ? request_origin(*services.platform, request.url, services.custom_schemes)
                        : RequestOrigin::make_remote(request.url);
  if (!invoke_keys_equal(services.invoke_key, request.invoke_key)) {
    report(services, key_mismatch_line(request.invoke_key));
    return false;
  }
  const PermissionAuthority* authority = services.permissions;
  const auto access = authority ? authority->resolve_access(request.cmd, webview.window_label,
                                                            webview.webview_label, origin)
                                : std::nullopt;
  const bool app_manifest = authority && authority->has_app_manifest();
  const auto plugin = split_plugin_command(request.cmd);

  if (!access && request.cmd != kChannelFetchCommand && (plugin || app_manifest || !origin.local)) {
    respond(InvokeResponse::error_message(command_text(request.cmd, " not allowed by ACL")));
    return true;
  }
  if (plugin) {
    if (!run_plugin_command(services, *plugin, headers, respond)) {
      respond(InvokeResponse::error_message(command_text(plugin->command, " not found")));
    }
    return true;
  }
  // The application registers no commands of its own.
  respond(InvokeResponse::error_message(command_text(request.cmd, " not found")));
  return true;
}

}  // namespace orvix::bridge
