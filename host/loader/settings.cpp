/*
 * Resolves the loader's settings from the process environment, registry policy and the caller's
 * arguments. read_setting looks up one setting through names_of, policy_hives and
 * application_names. resolve_settings calls it once per setting and lets a non-empty environment
 * or policy value replace the caller's. It also turns the channel texts into a ChannelMask and a
 * search direction through parse_release_channels and least_stable_from. channel_order then
 * expands the resolved mask into the ordered list of channels that discovery searches.
 */
#include "host/loader/settings.h"

#include <array>

#include "base/text.h"

namespace orvix::host::loader {
namespace {

// Each setting's policy name is appended to this key, and the value's name is the application.
constexpr std::string_view kPolicyKey = "Software\\Policies\\Microsoft\\Edge\\WebView2\\";
// In this older layout the application name ends the key, and the setting's policy name is the
// value.
constexpr std::string_view kOlderPolicyKey =
    "Software\\Policies\\Microsoft\\EmbeddedBrowserWebView\\LoaderOverride\\";
// Machine policy first; a standard user's own policies only for a process
// that runs with that user's rights.
std::vector<Hive> policy_hives(const ProcessIdentity& process) {
  if (process.elevated) return {Hive::local_machine};
  return {Hive::local_machine, Hive::current_user};
}

// The names a policy may use for this process, most specific first.
std::vector<std::string> application_names(const ProcessIdentity& process, Setting setting) {
  std::vector<std::string> names;
  // An absent model ID and an empty one are both skipped, so a process without one is looked up
  // only by executable name and "*".
  if (process.app_user_model_id && !process.app_user_model_id->empty()) {
    names.push_back(*process.app_user_model_id);
  }
  if (!process.executable_name.empty()) names.push_back(process.executable_name);
  if (setting != Setting::user_data_folder) names.emplace_back("*");
  return names;
}

// "1" selects the least stable channel first; any other value the most stable.
std::optional<bool> least_stable_from(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  // Blanks around the value are ignored, so " 1 " selects least stable first. "0", "2" or "yes"
  // give false, and that false still overrides the caller's choice.
  return trim_blanks(*value) == "1";
}

}  // namespace

SettingNames names_of(Setting setting) {
  switch (setting) {
    case Setting::browser_executable_folder:
      return {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "BrowserExecutableFolder"};
    case Setting::user_data_folder:
      return {"WEBVIEW2_USER_DATA_FOLDER", "UserDataFolder"};
    case Setting::release_channel_preference:
      return {"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "ReleaseChannelPreference"};
    case Setting::release_channels:
      return {"WEBVIEW2_RELEASE_CHANNELS", "ReleaseChannels"};
    case Setting::channel_search_kind:
      return {"WEBVIEW2_CHANNEL_SEARCH_KIND", "ChannelSearchKind"};
  }
  // Reached only for a value outside the enumeration; both names are then empty.
  return {};
}

std::optional<std::string> read_setting(const SystemView& system, const ProcessIdentity& process,
                                        Setting setting) {
  const SettingNames names = names_of(setting);
  if (!process.elevated) {
    if (auto value = system.environment(names.variable)) return value;
  }
  const std::vector<Hive> hives = policy_hives(process);
  const std::vector<std::string> applications = application_names(process, setting);
  const std::string key = std::string(kPolicyKey) + std::string(names.policy);
  // The hive is the outer loop, so within this layout an HKLM value under "*" beats an HKCU value
  // under the exact model ID.
  for (Hive hive : hives) {
    for (const std::string& application : applications) {
      if (auto value = system.registry_value(hive, RegistryView::native, key, application)) {
        return value;
      }
    }
  }
  // The older layout is read only after the newer one has no value under any hive and name. A
  // user's newer-layout policy therefore beats a machine's older-layout one.
  for (Hive hive : hives) {
    for (const std::string& application : applications) {
      const std::string older = std::string(kOlderPolicyKey) + application;
      if (auto value = system.registry_value(hive, RegistryView::native, older, names.policy)) {
        return value;
      }
    }
  }
  return std::nullopt;
}

std::optional<ChannelMask> parse_release_channels(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // The list names the four public channels; the internal one is only ever
  // searched when no list restricts the search.
  constexpr char kLastListed = '0' + static_cast<int>(Channel::canary);
  ChannelMask mask = 0;
  while (true) {
    const size_t comma = text.find(',');
    // An empty item, as in "1,,2" or ",", trims to nothing and so counts as stable.
    const std::string_view item = trim_blanks(text.substr(0, comma));
    if (item.size() == 1 && item[0] >= '0' && item[0] <= kLastListed) {
      // Example: "0, 2" gives 1 | 4 = 5, and "2,x" gives 4 for the 2 and 1 for x, so 5 again.
      mask |= 1u << (item[0] - '0');
    } else {
      // Anything else, including "4" or "10", adds the stable bit, so a non-empty text never
      // yields an empty mask.
      mask |= bit_of(Channel::stable);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return mask;
}

LoaderSettings resolve_settings(const SystemView& system, const ProcessIdentity& process,
                                const CallerArguments& caller) {
  // Turns an empty string into nothing, so an empty setting or argument never counts as a folder.
  const auto non_empty = [](std::optional<std::string> value) {
    return value && !value->empty() ? value : std::nullopt;
  };
  LoaderSettings settings;
  settings.browser_folder =
      non_empty(read_setting(system, process, Setting::browser_executable_folder));
  if (!settings.browser_folder) settings.browser_folder = non_empty(caller.browser_folder);
  settings.user_data_folder = non_empty(read_setting(system, process, Setting::user_data_folder));
  if (!settings.user_data_folder) settings.user_data_folder = non_empty(caller.user_data_folder);

  std::optional<ChannelMask> channels;
  if (auto text = read_setting(system, process, Setting::release_channels)) {
    channels = parse_release_channels(*text);
  }
  // The caller's mask is used only when the setting is absent or empty. Bits above the five
  // channels are then masked off. A mask holding only such bits, or zero, widens to all channels,
  // internal included.
  if (!channels) channels = caller.release_channels;
  // A set that names no channel is ignored, as the options' "none" is.
  settings.channels =
      channels && (*channels & kAllChannels) ? (*channels & kAllChannels) : kAllChannels;

  // The channel search kind is the newer name of the reversed order; the
  // release channel preference is consulted only when it is not set.
  auto least_stable =
      least_stable_from(read_setting(system, process, Setting::channel_search_kind));
  // A present setting of either name decides, whatever its value; the caller's least_stable_first
  // counts only when neither exists.
  if (!least_stable) {
    least_stable =
        least_stable_from(read_setting(system, process, Setting::release_channel_preference));
  }
  settings.least_stable_first = least_stable.value_or(caller.least_stable_first);
  return settings;
}

std::vector<Channel> channel_order(const LoaderSettings& settings) {
  std::vector<Channel> order;
  for (int i = 0; i < kChannelCount; ++i) {
    // Reversed, the numbers run from 4 down to 0, so the internal channel is tried first when it
    // is in the mask. Example: mask 5 (stable, dev) gives dev, then stable.
    const int number = settings.least_stable_first ? kChannelCount - 1 - i : i;
    const auto channel = static_cast<Channel>(number);
    if (settings.channels & bit_of(channel)) order.push_back(channel);
  }
  return order;
}

}  // namespace orvix::host::loader
