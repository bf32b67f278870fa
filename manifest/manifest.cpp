#include "manifest/manifest.h"

namespace orvix::manifest {
namespace {

Result<Url> parse_builtin_url(std::string_view text) {
  auto url = parse_url(text);
  if (!url) return Error{"invalid built-in URL \"" + std::string(text) + "\": " + url.error()};
  return url;
}

}  // namespace

Result<WindowConfig> main_window_config(const BuiltinTexts& texts) {
  auto home = parse_builtin_url(texts.home_page_url);
  if (!home) return Error{home.error()};
  WindowConfig w;
  w.label = "main";
  w.create = true;
  w.url = ExternalUrl{std::move(*home)};
  w.width = 1280;
  w.height = 860;
  w.min_width = 960;
  w.min_height = 640;
  w.title = std::string(texts.window_title);
  return w;
}

Result<AppManifest> build_manifest(const BuiltinTexts& texts) {
  AppManifest m;
  m.identifier = std::string(texts.identifier);
  m.product_name = std::string(texts.product_name);
  m.version = std::string(texts.version);

  auto main_window = main_window_config(texts);
  if (!main_window) return Error{main_window.error()};
  m.app.windows.push_back(std::move(*main_window));
  m.app.security = SecuritySettings{};

  // The development URL is the same home page text, parsed a second time.
  auto dev_url = parse_builtin_url(texts.home_page_url);
  if (!dev_url) return Error{dev_url.error()};
  m.build.frontend = FrontendDirectory{std::string(texts.frontend_dir)};
  m.build.dev_url = std::move(*dev_url);

  m.packaging.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                       "icons/icon.icns", "icons/icon.ico"};
  m.packaging.webview_runtime = DownloadBootstrapper{};
  return m;
}

Result<PackageInfo> build_package_info(const AppManifest& manifest, const BuiltinTexts& texts) {
  auto version = parse_semver(manifest.version.value_or(""));
  if (!version) return Error{version.error()};
  return PackageInfo{manifest.product_name.value_or(""), std::move(*version),
                     std::string(texts.authors), std::string(texts.description),
                     std::string(texts.package_name)};
}

}  // namespace orvix::manifest
