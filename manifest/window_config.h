// The window record: one entry of the manifest's window list. Sizes are
// logical pixels as 64-bit floating-point numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/url.h"

namespace orvix::manifest {

// Start URL: an absolute URL loaded unchanged, or a path resolved against the
// application origin.
struct ExternalUrl {
  Url url;
};
struct AppPath {
  std::string path = "index.html";
};
using WindowUrl = std::variant<ExternalUrl, AppPath>;

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class ScrollBarStyle { Default, FluentOverlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };

struct OverflowMargin {
  uint32_t width = 0;
  uint32_t height = 0;
};
using PreventOverflow = std::variant<bool, OverflowMargin>;

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

// Window effects are a per-platform record the main window leaves unset; only
// its presence matters to the shell.
struct WindowEffects {
  std::vector<std::string> effects;
};

struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WindowUrl url = AppPath{};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Rgba> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::array<uint8_t, 16>> data_store_identifier;
  std::optional<std::string> data_directory;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;
};

// The record in its serialised form: a JSON object whose keys stand in the
// declared order (label, create, url, userAgent, ...).
std::string serialize_window_config(const WindowConfig& config);

}  // namespace orvix::manifest
