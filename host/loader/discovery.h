// Which runtime the loader uses: a fixed folder when one is set, otherwise
// the first installed runtime over the channels, and the version text it
// reports for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/loader/settings.h"
#include "host/loader/system_view.h"
#include "host/loader/versions.h"

namespace orvix::host::loader {

struct ChannelInfo {
  Channel channel;
  std::string_view name;            // "stable", "beta", ...
  std::string_view client_id;       // the updater's id, names its registry keys
  std::string_view package_family;  // the packaged runtime's family name
};
const ChannelInfo& channel_info(Channel channel);

// The runtime kind handed to the runtime's creation entry point.
enum class RuntimeKind { installed = 0, redistributable = 1 };

struct Runtime {
  RuntimeKind kind = RuntimeKind::installed;
  std::string folder;                     // the versioned runtime folder, or the fixed folder
  std::string client_library;             // <folder>\EBWebView\<arch>\EmbeddedBrowserWebView.dll
  std::optional<Channel> channel;         // installed runtimes
  std::optional<BrowserVersion> version;  // installed runtimes: from the folder's name
};

enum class DiscoveryError {
  not_found,      // no runtime (or the fixed folder lacks the client library)
  not_supported,  // a fixed folder inside a browser's own installation
};

// The client library inside a runtime folder; `arch` is x64, x86 or arm64.
std::string client_library_path(std::string_view folder, std::string_view arch);

// A fixed folder as the loader uses it: an absolute drive path or a UNC path
// as it is, anything else relative to the executable's folder.
std::string resolve_fixed_folder(std::string_view folder, std::string_view executable_folder);

// True for a folder inside a browser's own installation (...\Edge\Application\...),
// which cannot host web views.
bool is_browser_installation(std::string_view folder);

// The version a runtime folder's name gives (its last path component).
std::optional<BrowserVersion> version_of_folder(std::string_view folder);

// Whether Microsoft's loader library found beside the executable may be
// loaded instead of ours. An elevated process never takes one from a place a
// standard user can write: that user could then run code as administrator.
bool may_load_loader_library(const ProcessIdentity& process, bool writable_by_standard_user);

// The runtime to use under `settings`.
std::variant<Runtime, DiscoveryError> find_runtime(const SystemView& system,
                                                   const ProcessIdentity& process,
                                                   const LoaderSettings& settings,
                                                   std::string_view arch);

// The version text for a runtime: an installed runtime's version, followed by
// " " and the channel name unless it is stable; a fixed folder's client
// library's ProductVersion. Nothing when a fixed library carries none.
std::optional<std::string> version_text(const SystemView& system, const Runtime& runtime);

// What a caller asking for the available runtime's version is told: the
// runtime found under the settings its arguments resolve to, with its version
// text. A runtime without a version text is reported as not found. The
// client's presence probe and the installer's cross-check both ask this, so
// they cannot disagree about what counts as a runtime.
struct AvailableRuntime {
  Runtime runtime;
  std::string version;
};
std::variant<AvailableRuntime, DiscoveryError> available_runtime(const SystemView& system,
                                                                 const ProcessIdentity& process,
                                                                 const CallerArguments& caller,
                                                                 std::string_view arch);

}  // namespace orvix::host::loader
