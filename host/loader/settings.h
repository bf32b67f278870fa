// The loader's settings: each comes from its environment variable, else from
// policy in the registry, else from the caller (the browser folder and user
// data folder arguments, the channel options of the environment options).
// A setting from the environment or policy replaces the caller's value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/loader/system_view.h"

namespace orvix::host::loader {

enum class Setting {
  browser_executable_folder,
  user_data_folder,
  release_channel_preference,
  release_channels,
  channel_search_kind,
};

struct SettingNames {
  std::string_view variable;  // WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
  std::string_view policy;    // BrowserExecutableFolder
};
SettingNames names_of(Setting setting);

// Where a setting is looked for, first hit wins:
//   1. the environment variable;
//   2. HKLM, then HKCU, key Software\Policies\Microsoft\Edge\WebView2\<policy>,
//      value named by the application user model ID, the executable's file
//      name, then "*" (never "*" for the user data folder: one folder shared
//      by every application would mix their profiles);
//   3. the older layout: HKLM, then HKCU, key
//      Software\Policies\Microsoft\EmbeddedBrowserWebView\LoaderOverride\<AUMID
//      | executable name | *>, value named <policy>.
// An elevated process reads neither the environment nor HKCU: only machine
// policy, which a standard user cannot write.
std::optional<std::string> read_setting(const SystemView& system, const ProcessIdentity& process,
                                        Setting setting);

// Channels in order from most to least stable; the numbers are those of
// WEBVIEW2_RELEASE_CHANNELS.
enum class Channel { stable = 0, beta = 1, dev = 2, canary = 3, internal = 4 };
inline constexpr int kChannelCount = 5;

// A set of channels, one bit per channel number (stable 1, beta 2, dev 4,
// canary 8: the bits of the environment options' ReleaseChannels).
using ChannelMask = uint32_t;
inline constexpr ChannelMask kAllChannels = (1u << kChannelCount) - 1;
constexpr ChannelMask bit_of(Channel channel) { return 1u << static_cast<int>(channel); }

// "0,2": a comma list of channel numbers, 0 (stable) to 3 (canary); spaces
// around a number are allowed. An entry that is not one of them counts as
// stable. Nothing only for an empty text.
std::optional<ChannelMask> parse_release_channels(std::string_view text);

// What the caller passed, before settings replace it.
struct CallerArguments {
  std::optional<std::string> browser_folder;
  std::optional<std::string> user_data_folder;
  std::optional<ChannelMask> release_channels;  // from the environment options
  bool least_stable_first = false;              // the options' channel search kind
};

struct LoaderSettings {
  std::optional<std::string> browser_folder;    // non-empty when set
  std::optional<std::string> user_data_folder;  // non-empty when set
  ChannelMask channels = kAllChannels;
  bool least_stable_first = false;
};

LoaderSettings resolve_settings(const SystemView& system, const ProcessIdentity& process,
                                const CallerArguments& caller);

// The channels to search, in order.
std::vector<Channel> channel_order(const LoaderSettings& settings);

}  // namespace orvix::host::loader
