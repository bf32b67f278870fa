// Everything that differs between the Windows and the Linux client in the
// portable core, as one plain description per platform. Both descriptions are
// always compiled in (so tests run them side by side in one table); the build
// chooses which one the program runs with (this_build_form, defined by one
// small source that CMake picks per target platform). Functions that depend on
// the platform take the form, or the values they need from it, as a parameter;
// only a composition root asks for this build's form. They are:
//   bridge::bootstrap_scripts, bridge::ipc_object_script   the page scripts
//   assets::application_origin, assets::window_origin      the origins
//   bridge::is_local_url (dispatch reads BridgeServices::platform)
//   host::route_scheme_request, host::handed_over_url      scheme routing
//   host::profile_folders                                  the profile
//   host::decide_theme                                     light or dark
#pragma once

#include <string>
#include <string_view>

namespace orvix::platform {

// How a page addresses the custom scheme <name> (the application origin
// "velmora", the request channel "ipc", file sources "asset").
enum class SchemeUrlForm {
  // "http://<name>.localhost/<path>" ("https" when the web view's
  // useHttpsScheme is on). WebView2 intercepts only ordinary http(s)
  // requests; its web view layer filters and rewrites them.
  kLocalhostSubdomain,
  // "<name>://localhost/<path>", whatever useHttpsScheme says. WebKitGTK
  // registers the scheme itself (it refuses to register "http").
  kOwnScheme,
};

// Where the web engine keeps a profile.
enum class ProfileLayout {
  // One folder, <FOLDERID_LocalAppData>\<identifier>; the engine keeps its
  // caches inside it.
  kLocalAppData,
  // Cookies and site storage in $XDG_DATA_HOME/<identifier> (else
  // ~/.local/share/<identifier>), caches in $XDG_CACHE_HOME/<identifier>
  // (else ~/.cache/<identifier>).
  kXdgDataAndCache,
};

// What the system says about light or dark (host/window/theme.h decides).
enum class ThemeSignals {
  // "AppsUseLightTheme", uxtheme's ShouldAppsUseDarkMode and high contrast,
  // on Windows 10 1809 and later.
  kWindowsPersonalize,
  // The XDG desktop portal's org.freedesktop.appearance "color-scheme",
  // else the GTK theme name.
  kDesktopPortal,
};

struct PlatformForm {
  // The page scripts' platform name.
  std::string_view name;
  // The script expression that posts the text `s` to the shell, as the
  // engine provides it before any page script runs.
  std::string_view post_message_call;
  // The page scripts' path constants (plugins.path.sep and .delimiter).
  std::string_view path_separator;
  std::string_view path_delimiter;
  SchemeUrlForm scheme_url_form;
  // Whether the engine hands a custom-scheme request's body to the shell; the
  // page scripts send commands over the request channel only then.
  bool channel_reads_bodies;
  ProfileLayout profile_layout;
  ThemeSignals theme_signals;
};

// The name under which the Linux shell registers its script message handler
// (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view kScriptMessageHandler = "ipc";

// The engine does not say which frame posted a message, so the Linux shell
// takes the top frame's messages apart: a page hands a message to the top
// frame's relay by dispatching this event (cancelable, the text as its
// detail) on its own document; the relay, which only the top document has,
// cancels it and posts the text under kTopFrameMessageHandler in a script
// world of the shell's own. An event nobody cancelled (a frame's) goes to
// kScriptMessageHandler, whose messages count as remote.
inline constexpr std::string_view kTopFrameMessageEvent = "orvix-ipc";
inline constexpr std::string_view kTopFrameMessageHandler = "ipc_top";

inline constexpr PlatformForm kWindowsForm = {
    .name = "windows",
    .post_message_call = "window.chrome.webview.postMessage(s)",
    .path_separator = "\\",
    .path_delimiter = ";",
    .scheme_url_form = SchemeUrlForm::kLocalhostSubdomain,
    .channel_reads_bodies = true,
    .profile_layout = ProfileLayout::kLocalAppData,
    .theme_signals = ThemeSignals::kWindowsPersonalize,
};

inline constexpr PlatformForm kLinuxForm = {
    .name = "linux",
    .post_message_call =
        "document.dispatchEvent(new CustomEvent('orvix-ipc', {detail: s, cancelable: true})) && "
        "window.webkit.messageHandlers.ipc.postMessage(s)",
    .path_separator = "/",
    .path_delimiter = ":",
    .scheme_url_form = SchemeUrlForm::kOwnScheme,
    .channel_reads_bodies = true,
    .profile_layout = ProfileLayout::kXdgDataAndCache,
    .theme_signals = ThemeSignals::kDesktopPortal,
};

constexpr const PlatformForm& windows_form() { return kWindowsForm; }
constexpr const PlatformForm& linux_form() { return kLinuxForm; }

// The form this build runs with: Windows in the mingw-w64 build, Linux in a
// native Linux build. For composition roots only.
const PlatformForm& this_build_form();

// A custom scheme's URLs are start + name + end + path, where path is what
// follows the origin's "/". Windows: "http://" and ".localhost/" ("https://"
// with useHttpsScheme); Linux: "" and "://localhost/".
struct SchemeUrlParts {
  std::string start;
  std::string end;
};
SchemeUrlParts scheme_url_parts(const PlatformForm& form, bool use_https_scheme);

// The origin a page sees for the custom scheme <name>: "http://ipc.localhost"
// on Windows, "ipc://localhost" on Linux.
std::string scheme_origin(const PlatformForm& form, std::string_view name, bool use_https_scheme);

}  // namespace orvix::platform
