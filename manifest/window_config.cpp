#include "manifest/window_config.h"

#include <nlohmann/json.hpp>

namespace orvix::manifest {
namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json optional(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json to_json(const WindowUrl& url) {
  if (const auto* external = std::get_if<ExternalUrl>(&url)) return external->url.serialize();
  return std::get<AppPath>(url).path;
}

Json to_json(const std::optional<PreventOverflow>& value) {
  if (!value) return nullptr;
  if (const bool* flag = std::get_if<bool>(&*value)) return *flag;
  const auto& margin = std::get<OverflowMargin>(*value);
  return Json{{"width", margin.width}, {"height", margin.height}};
}

Json to_json(const std::optional<Theme>& theme) {
  if (!theme) return nullptr;
  return *theme == Theme::Dark ? "dark" : "light";
}

const char* to_text(TitleBarStyle style) {
  switch (style) {
    case TitleBarStyle::Transparent: return "Transparent";
    case TitleBarStyle::Overlay: return "Overlay";
    case TitleBarStyle::Visible: break;
  }
  return "Visible";
}

Json to_json(const std::optional<BackgroundThrottling>& value) {
  if (!value) return nullptr;
  switch (*value) {
    case BackgroundThrottling::Disabled: return "disabled";
    case BackgroundThrottling::Suspend: return "suspend";
    case BackgroundThrottling::Throttle: return "throttle";
  }
  return nullptr;
}

Json to_json(const std::optional<Rgba>& color) {
  if (!color) return nullptr;
  return Json::array({color->r, color->g, color->b, color->a});
}

Json to_json(const std::optional<LogicalPosition>& position) {
  if (!position) return nullptr;
  return Json{{"x", position->x}, {"y", position->y}};
}

Json to_json(const std::optional<WindowEffects>& effects) {
  if (!effects) return nullptr;
  return Json{{"effects", effects->effects}};
}

Json to_json(const std::optional<Url>& url) {
  return url ? Json(url->serialize()) : Json(nullptr);
}

}  // namespace

std::string serialize_window_config(const WindowConfig& c) {
  Json j;
  j["label"] = c.label;
  j["create"] = c.create;
  j["url"] = to_json(c.url);
  j["userAgent"] = optional(c.user_agent);
  j["dragDropEnabled"] = c.drag_drop_enabled;
  j["center"] = c.center;
  j["x"] = optional(c.x);
  j["y"] = optional(c.y);
  j["width"] = c.width;
  j["height"] = c.height;
  j["minWidth"] = optional(c.min_width);
  j["minHeight"] = optional(c.min_height);
  j["maxWidth"] = optional(c.max_width);
  j["maxHeight"] = optional(c.max_height);
  j["preventOverflow"] = to_json(c.prevent_overflow);
  j["resizable"] = c.resizable;
  j["maximizable"] = c.maximizable;
  j["minimizable"] = c.minimizable;
  j["closable"] = c.closable;
  j["title"] = c.title;
  j["fullscreen"] = c.fullscreen;
  j["focus"] = c.focus;
  j["focusable"] = c.focusable;
  j["transparent"] = c.transparent;
  j["maximized"] = c.maximized;
  j["visible"] = c.visible;
  j["decorations"] = c.decorations;
  j["alwaysOnBottom"] = c.always_on_bottom;
  j["alwaysOnTop"] = c.always_on_top;
  j["visibleOnAllWorkspaces"] = c.visible_on_all_workspaces;
  j["contentProtected"] = c.content_protected;
  j["skipTaskbar"] = c.skip_taskbar;
  j["windowClassname"] = optional(c.window_classname);
  j["theme"] = to_json(c.theme);
  j["titleBarStyle"] = to_text(c.title_bar_style);
  j["trafficLightPosition"] = to_json(c.traffic_light_position);
  j["hiddenTitle"] = c.hidden_title;
  j["acceptFirstMouse"] = c.accept_first_mouse;
  j["tabbingIdentifier"] = optional(c.tabbing_identifier);
  j["additionalBrowserArgs"] = optional(c.additional_browser_args);
  j["shadow"] = c.shadow;
  j["windowEffects"] = to_json(c.window_effects);
  j["incognito"] = c.incognito;
  j["parent"] = optional(c.parent);
  j["proxyUrl"] = to_json(c.proxy_url);
  j["zoomHotkeysEnabled"] = c.zoom_hotkeys_enabled;
  j["browserExtensionsEnabled"] = c.browser_extensions_enabled;
  j["useHttpsScheme"] = c.use_https_scheme;
  j["devtools"] = optional(c.devtools);
  j["backgroundColor"] = to_json(c.background_color);
  j["backgroundThrottling"] = to_json(c.background_throttling);
  j["javascriptDisabled"] = c.javascript_disabled;
  j["allowLinkPreview"] = c.allow_link_preview;
  j["disableInputAccessoryView"] = c.disable_input_accessory_view;
  j["dataStoreIdentifier"] = optional(c.data_store_identifier);
  j["dataDirectory"] = optional(c.data_directory);
  j["scrollBarStyle"] = c.scroll_bar_style == ScrollBarStyle::Default ? "default" : "fluentOverlay";
  j["activityName"] = optional(c.activity_name);
  j["createdByActivityName"] = optional(c.created_by_activity_name);
  j["requestedBySceneIdentifier"] = optional(c.requested_by_scene_identifier);
  j["generalAutofillEnabled"] = c.general_autofill_enabled;
  return j.dump();
}

}  // namespace orvix::manifest
