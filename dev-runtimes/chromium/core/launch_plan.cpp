#include "dev-runtimes/chromium/core/launch_plan.h"

#include <algorithm>

#include "base/text.h"

namespace orvix::chromium {
namespace {

// The flags the browser tests run Chromium with: no GPU, no QUIC, and none
// of the background traffic a first run or a signed-in profile starts.
constexpr std::string_view kQuietFlags[] = {
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // The engine asks its host about every new window, gesture or not; the
    // host's answer decides, never a popup blocker.
    "--disable-popup-blocking",
};

// Switches the runtime sets itself; additional arguments cannot move the
// profile, the DevTools endpoint or the mode, or the runtime loses its
// browser.
constexpr std::string_view kOwnedSwitches[] = {
    "user-data-dir",
    "remote-debugging-port",
    "remote-debugging-pipe",
    "remote-debugging-address",
    "remote-debugging-io-pipes",
    "headless",
};

// "--Name=value" -> "name"; empty when `arg` is not a switch.
std::string switch_name(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return {};
  arg.remove_prefix(arg[1] == '-' ? 2 : 1);
  return ascii_lowercase(arg.substr(0, arg.find('=')));
}

std::string_view switch_value(std::string_view arg) {
  const size_t eq = arg.find('=');
  return eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
}

void add_features(std::vector<std::string>& list, std::string_view value) {
  while (!value.empty()) {
    const size_t comma = value.find(',');
    const std::string_view feature = value.substr(0, comma);
    if (!feature.empty() && std::find(list.begin(), list.end(), feature) == list.end()) {
      list.emplace_back(feature);
    }
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
}

std::string join(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& item : list) out += (out.empty() ? "" : ",") + item;
  return out;
}

char separator_of(std::string_view folder) {
  return folder.find('\\') != std::string_view::npos ? '\\' : '/';
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  const char sep = separator_of(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back(sep);
  path += name;
  return path;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      size_t n = 0;
      while (i < text.size() && text[i] == '\\') ++n, ++i;
      if (i < text.size() && text[i] == '"') {
        current.append(n / 2, '\\');
        if (n % 2) {
          current.push_back('"');
        } else {
          quoted = !quoted;
        }
      } else {
        current.append(n, '\\');
        --i;
      }
      in_arg = true;
    } else if (c == '"') {
      // Inside quotes, a doubled quote is a literal one.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current.push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
      in_arg = true;
    } else if ((c == ' ' || c == '\t' || c == '\n' || c == '\r') && !quoted) {
      if (in_arg) args.push_back(std::move(current));
      current.clear();
      in_arg = false;
    } else {
      current.push_back(c);
      in_arg = true;
    }
  }
  if (in_arg) args.push_back(std::move(current));
  return args;
}

std::vector<std::string> chromium_arguments(const LaunchOptions& options) {
  std::vector<std::string> args = {
      options.executable,
      "--headless",
      "--remote-debugging-address=127.0.0.1",
      "--remote-debugging-port=0",
      "--user-data-dir=" + options.user_data_folder,
  };
  if (options.no_sandbox) args.emplace_back("--no-sandbox");
  args.insert(args.end(), std::begin(kQuietFlags), std::end(kQuietFlags));
  if (!options.language.empty()) args.push_back("--lang=" + options.language);

  std::vector<std::string> extra = split_command_line(options.additional_arguments);
  if (options.environment_arguments) {
    auto more = split_command_line(*options.environment_arguments);
    extra.insert(extra.end(), more.begin(), more.end());
  }
  std::vector<std::string> enabled, disabled;
  for (const auto& arg : extra) {
    const std::string name = switch_name(arg);
    // Plain words would open as extra pages of the browser.
    if (name.empty()) continue;
    if (std::find(std::begin(kOwnedSwitches), std::end(kOwnedSwitches), name) !=
        std::end(kOwnedSwitches)) {
      continue;
    }
    if (name == "enable-features") {
      add_features(enabled, switch_value(arg));
    } else if (name == "disable-features") {
      add_features(disabled, switch_value(arg));
    } else {
      args.push_back(arg);
    }
  }
  std::erase_if(enabled, [&](const std::string& f) {
    return std::find(disabled.begin(), disabled.end(), f) != disabled.end();
  });
  if (!enabled.empty()) args.push_back("--enable-features=" + join(enabled));
  if (!disabled.empty()) args.push_back("--disable-features=" + join(disabled));
  return args;
}

std::string chromium_user_data_folder(std::string_view profile_folder) {
  return join_path(profile_folder, "EBWebView");
}

std::string devtools_active_port_file(std::string_view user_data_folder) {
  return join_path(user_data_folder, "DevToolsActivePort");
}

Result<DevToolsEndpoint> parse_devtools_active_port(std::string_view text) {
  const size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return Error{"DevToolsActivePort is incomplete"};
  std::string_view port_text = text.substr(0, newline);
  if (!port_text.empty() && port_text.back() == '\r') port_text.remove_suffix(1);
  const auto port = parse_u32_decimal(port_text);
  if (!port || *port == 0 || *port > 65535) {
    return Error{"DevToolsActivePort has no valid port: " + std::string(port_text)};
  }
  std::string_view path = text.substr(newline + 1);
  path = path.substr(0, path.find('\n'));
  if (!path.empty() && path.back() == '\r') path.remove_suffix(1);
  if (path.substr(0, 18) != "/devtools/browser/" || path.size() == 18) {
    return Error{"DevToolsActivePort is incomplete"};
  }
  for (char c : path) {
    // The path goes into a request line: nothing that could end it.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      return Error{"DevToolsActivePort holds a malformed path"};
    }
  }
  return DevToolsEndpoint{static_cast<uint16_t>(*port), std::string(path)};
}

std::string browser_websocket_url(const DevToolsEndpoint& endpoint) {
  return "ws://127.0.0.1:" + std::to_string(endpoint.port) + endpoint.path;
}

}  // namespace orvix::chromium
