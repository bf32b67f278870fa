#include "app/window_params.h"

namespace orvix::app {

namespace {

std::optional<host::Length> logical(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return host::LogicalLength{*value};
}

host::WindowFlags flags_from(const manifest::WindowConfig& config) {
  host::WindowFlags flags;
  flags.resizable = config.resizable;
  flags.minimizable = config.minimizable;
  flags.maximizable = config.maximizable;
  flags.closable = config.closable;
  flags.decorations = config.decorations;
  flags.visible = config.visible;
  flags.focused_at_show = config.focus;
  flags.focusable = config.focusable;
  flags.top_level = !config.parent.has_value();
  flags.maximized = config.maximized;
  flags.fullscreen = config.fullscreen;
  flags.drag_and_drop = true;  // the window layer's own default, whatever the web view does
  return flags;
}

}  // namespace

host::WindowParams window_params_from(const manifest::WindowConfig& config,
                                      std::span<const uint8_t> icon_rgba, uint32_t icon_side) {
  host::WindowParams params;
  params.label = config.label;
  params.title = config.title;
  params.class_name = config.window_classname;
  params.inner_size = {config.width, config.height};
  params.constraints = {logical(config.min_width), logical(config.min_height),
                        logical(config.max_width), logical(config.max_height)};
  params.flags = flags_from(config);
  if (config.theme) {
    params.preferred_theme =
        *config.theme == manifest::Theme::Dark ? host::Theme::kDark : host::Theme::kLight;
  }
  if (config.background_color) {
    params.background = host::Rgb{config.background_color->r, config.background_color->g,
                                  config.background_color->b};
  }
  params.skip_taskbar = config.skip_taskbar;
  if (!icon_rgba.empty()) params.icon = host::IconImage{icon_rgba, icon_side, icon_side};
  return params;
}

}  // namespace orvix::app
