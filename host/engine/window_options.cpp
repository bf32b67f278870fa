#include "host/engine/window_options.h"

#include "assets/origin.h"
#include "host/engine/custom_scheme.h"

namespace orvix::host {

std::string start_url_of(const manifest::WindowConfig& config) {
  if (const auto* external = std::get_if<manifest::ExternalUrl>(&config.url)) {
    return external->url.serialize();
  }
  const std::string& path = std::get<manifest::AppPath>(config.url).path;
  std::string url = std::string(assets::kAssetScheme) + "://localhost";
  if (!path.starts_with('/')) url += '/';
  return url + path;
}

WebViewOptions web_view_options_from(const manifest::WindowConfig& config) {
  WebViewOptions options;
  options.label = config.label;
  options.start_url = start_url_of(config);
  options.user_agent = config.user_agent;
  options.incognito = config.incognito;
  if (config.proxy_url) options.proxy_url = config.proxy_url->serialize();
  options.additional_browser_args = config.additional_browser_args;
  options.zoom_hotkeys_enabled = config.zoom_hotkeys_enabled;
  options.browser_extensions_enabled = config.browser_extensions_enabled;
  options.use_https_scheme = config.use_https_scheme;
  if (config.background_color) {
    const auto& c = *config.background_color;
    options.background_color = Rgba{c.r, c.g, c.b, c.a};
  }
  options.transparent = config.transparent;
  options.javascript_disabled = config.javascript_disabled;
  options.data_directory = config.data_directory;
  options.scroll_bar_style = config.scroll_bar_style == manifest::ScrollBarStyle::FluentOverlay
                                 ? ScrollBarStyle::kFluentOverlay
                                 : ScrollBarStyle::kDefault;
  options.general_autofill_enabled = config.general_autofill_enabled;
  options.focus = config.focus;
  options.drag_drop_enabled = config.drag_drop_enabled;
  // The record's devtools flag is deliberately not read: tools stay off.
  return options;
}

std::string handed_over_application_origin(bool use_https_scheme) {
  // The Windows form's page URL through the WebView2 layer's rewrite; the
  // Linux form's page URL is already this form and is handed over unchanged.
  return rewrite_request_url(assets::application_origin(platform::windows_form(), use_https_scheme).origin(),
                             scheme_protocol(use_https_scheme), assets::kAssetScheme);
}

}  // namespace orvix::host
