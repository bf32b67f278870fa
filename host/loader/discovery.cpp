/*
 * Finds a browser runtime for the loader on Windows and describes it. Fixed-folder settings win
 * outright. A relative folder is taken from the executable's folder, a browser installation is
 * refused, and the folder must hold the client library. Otherwise the channels are tried in
 * channel_order: for each, the machine-wide and per-user registry entries come first and then the
 * installed packages of the channel's family, and the first new-enough candidate that has its
 * client library is taken. available_runtime ties the steps together and adds a version text,
 * which comes from the runtime's record or from the client library's file version.
 */
#include "host/loader/discovery.h"

#include <array>

#include "base/text.h"
#include "host/engine/profile_folder.h"

namespace orvix::host::loader {
namespace {

// channel_info indexes this array by the enum's value, so the entries must stay in the order of
// Channel's values.
constexpr std::array<ChannelInfo, kChannelCount> kChannels = {{
    {Channel::stable, "stable", "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
     "Microsoft.WebView2Runtime.Stable_8wekyb3d8bbwe"},
    {Channel::beta, "beta", "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
     "Microsoft.WebView2Runtime.Beta_8wekyb3d8bbwe"},
    {Channel::dev, "dev", "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",
     "Microsoft.WebView2Runtime.Dev_8wekyb3d8bbwe"},
    {Channel::canary, "canary", "{65C35B14-6C1D-4122-AC46-7148CC9D6497}",
     "Microsoft.WebView2Runtime.Canary_8wekyb3d8bbwe"},
    {Channel::internal, "internal", "{BE59E8FD-089A-411B-A3B0-051D9E417818}",
     "Microsoft.WebView2Runtime.Internal_8wekyb3d8bbwe"},
}};

// The channel's client id is appended to this key; the value named kFolderValue holds the install
// folder.
constexpr std::string_view kClientStateKey = "Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr std::string_view kFolderValue = "EBWebView";

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string_view without_trailing_separators(std::string_view path) {
  while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  return path;
}

// An installed candidate counts when its version is known and new enough and
// its folder holds the client library.
std::optional<Runtime> installed_candidate(const SystemView& system, std::string_view folder,
                                           std::optional<BrowserVersion> version, Channel channel,
                                           std::string_view arch) {
  // A missing version and one older than kMinimumRuntimeVersion are both treated as no runtime.
  if (!version || *version < kMinimumRuntimeVersion) return std::nullopt;
  Runtime runtime;
  runtime.kind = RuntimeKind::installed;
  // Trailing slashes are trimmed so that the library path gets no doubled separator.
  runtime.folder = std::string(without_trailing_separators(folder));
  runtime.client_library = client_library_path(runtime.folder, arch);
  runtime.channel = channel;
  runtime.version = version;
  if (!system.file_exists(runtime.client_library)) return std::nullopt;
  return runtime;
}

// Per machine, then per user, then a packaged runtime of the calling package.
std::optional<Runtime> installed_in_channel(const SystemView& system, Channel channel,
                                            std::string_view arch) {
  const ChannelInfo& info = channel_info(channel);
  const std::string key = std::string(kClientStateKey) + std::string(info.client_id);
  for (Hive hive : {Hive::local_machine, Hive::current_user}) {
    // The registry is read in its 32-bit view, first under the local machine hive and then under
    // the current user.
    const auto folder = system.registry_value(hive, RegistryView::wow64_32, key, kFolderValue);
    if (!folder) continue;
    if (auto runtime =
            installed_candidate(system, *folder, version_of_folder(*folder), channel, arch)) {
      return runtime;
    }
  }
  for (const PackageEntry& package : system.packages()) {
    // Package family names are compared case-insensitively in ASCII; a package's own version
    // stands in for the folder-derived one.
    if (!iequals_ascii(package.family_name, info.package_family)) continue;
    if (auto runtime = installed_candidate(system, package.path, package.version, channel, arch)) {
      return runtime;
    }
  }
  return std::nullopt;
}

}  // namespace

const ChannelInfo& channel_info(Channel channel) { return kChannels[static_cast<size_t>(channel)]; }

std::string client_library_path(std::string_view folder, std::string_view arch) {
  // For the arch "x64" this gives folder, then EBWebView, then x64, then
  // EmbeddedBrowserWebView.dll, joined in turn.
  return join_path(join_path(join_path(folder, "EBWebView"), arch), "EmbeddedBrowserWebView.dll");
}

std::string resolve_fixed_folder(std::string_view folder, std::string_view executable_folder) {
  // An absolute folder is kept as it is; a relative one is taken from the executable's folder, not
  // from the working directory.
  if (is_absolute_windows_path(folder)) return std::string(folder);
  return join_path(executable_folder, folder);
}

bool is_browser_installation(std::string_view folder) {
  std::string normalised = ascii_lowercase(folder);
  for (char& c : normalised) {
    if (c == '/') c = '\\';
  }
  // Lowercasing, turning '/' into '\\' and adding a final '\\' make the segment pair match in any
  // case, with either separator, and also when the path ends at it.
  normalised += '\\';
  return normalised.find("\\edge\\application\\") != std::string::npos;
}

std::optional<BrowserVersion> version_of_folder(std::string_view folder) {
  folder = without_trailing_separators(folder);
  // The last path component names the version: "C:\\rt\\120.0.1\\" is trimmed and yields "120.0.1"
  // for parse_version.
  size_t start = folder.size();
  while (start > 0 && !is_separator(folder[start - 1])) --start;
  return parse_version(folder.substr(start));
}

bool may_load_loader_library(const ProcessIdentity& process, bool writable_by_standard_user) {
  // Loading is refused only when the process is elevated and the library is writable by a standard
  // user.
  return !process.elevated || !writable_by_standard_user;
}

std::variant<Runtime, DiscoveryError> find_runtime(const SystemView& system,
                                                   const ProcessIdentity& process,
                                                   const LoaderSettings& settings,
                                                   std::string_view arch) {
  // A fixed folder never falls back to the installed channels, even when its client library is
  // missing.
  if (settings.browser_folder) {
    Runtime runtime;
    runtime.kind = RuntimeKind::redistributable;
    runtime.folder = resolve_fixed_folder(*settings.browser_folder, process.executable_folder);
    if (is_browser_installation(runtime.folder)) return DiscoveryError::not_supported;
    runtime.client_library = client_library_path(runtime.folder, arch);
    if (!system.file_exists(runtime.client_library)) return DiscoveryError::not_found;
    return runtime;
  }
  for (Channel channel : channel_order(settings)) {
    if (auto runtime = installed_in_channel(system, channel, arch)) return *runtime;
  }
  return DiscoveryError::not_found;
}

std::optional<std::string> version_text(const SystemView& system, const Runtime& runtime) {
  // A redistributable, or a runtime with no known version, is described by its client library's
  // product version; an empty one counts as no version.
  if (runtime.kind == RuntimeKind::redistributable || !runtime.version) {
    auto version = system.product_version(runtime.client_library);
    if (!version || version->empty()) return std::nullopt;
    return version;
  }
  std::string text = format_version(*runtime.version);
  // A channel other than stable adds a space and its name, so a beta runtime reads as its version
  // followed by " beta".
  if (runtime.channel && *runtime.channel != Channel::stable) {
    text += ' ';
    text += channel_info(*runtime.channel).name;
  }
  return text;
}

std::variant<AvailableRuntime, DiscoveryError> available_runtime(const SystemView& system,
                                                                 const ProcessIdentity& process,
                                                                 const CallerArguments& caller,
                                                                 std::string_view arch) {
  auto found = find_runtime(system, process, resolve_settings(system, process, caller), arch);
  if (const auto* error = std::get_if<DiscoveryError>(&found)) return *error;
  Runtime& runtime = std::get<Runtime>(found);
  auto version = version_text(system, runtime);
  // A runtime that was found but has no version text is still reported as not found.
  if (!version) return DiscoveryError::not_found;
  return AvailableRuntime{std::move(runtime), std::move(*version)};
}

}  // namespace orvix::host::loader
