// The application manifest: the shell's whole configuration, compiled in.
// Nothing here is read from outside the executable.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assets/csp.h"
#include "base/result.h"
#include "base/url.h"
#include "manifest/identity.h"
#include "manifest/semver.h"
#include "manifest/window_config.h"

namespace orvix::manifest {

enum class PagePattern { Brownfield, Isolation };

struct SecuritySettings {
  // Policy for local content and which directives its rewriting leaves alone.
  assets::CspSettings csp;
  bool freeze_prototype = false;
  PagePattern pattern = PagePattern::Brownfield;
};

struct TrayIconSettings {};

struct AppSettings {
  std::vector<WindowConfig> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool with_global_api = false;
};

// Where the frontend lives: a URL, a directory, or a list of files.
struct FrontendUrl {
  Url url;
};
struct FrontendDirectory {
  std::string path;
};
struct FrontendFiles {
  std::vector<std::string> paths;
};
using FrontendLocation = std::variant<FrontendUrl, FrontendDirectory, FrontendFiles>;

struct BuildSettings {
  std::optional<FrontendLocation> frontend;
  std::optional<Url> dev_url;
};

// How the installer provides the WebView2 runtime; only the fixed-runtime
// kind changes what start-up does.
struct DownloadBootstrapper {
  bool silent = true;
};
struct EmbedBootstrapper {
  bool silent = true;
};
struct OfflineInstaller {
  bool silent = true;
};
struct FixedRuntime {
  std::string path;  // relative to the executable's folder
};
struct SkipRuntimeInstall {};
using WebviewRuntimeMode = std::variant<DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller,
                                        FixedRuntime, SkipRuntimeInstall>;

struct PackagingSettings {
  std::vector<std::string> icons;
  WebviewRuntimeMode webview_runtime = DownloadBootstrapper{};
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
};

struct AppManifest {
  std::string identifier;
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::optional<std::string> main_binary_name;
  AppSettings app;
  BuildSettings build;
  PackagingSettings packaging;
  std::map<std::string, std::string> plugins;  // plug-in name -> settings document
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The texts the manifest is built from, kept in one place so a test can hand
// the constructor malformed ones. The identity texts come from
// manifest/identity.json, which also fills the version record and the
// installer.
struct BuiltinTexts {
  std::string_view identifier = identity::kIdentifier;
  std::string_view product_name = identity::kProductName;
  std::string_view version = identity::kVersion;
  std::string_view home_page_url = "https://velmora.ai/";
  std::string_view window_title = "VelmoraAI · AI 应用精选与定制服务平台";
  std::string_view frontend_dir = "../dist";
  std::string_view authors = identity::kCompany;
  std::string_view description = identity::kDescription;
  std::string_view package_name = identity::kPackageName;
};

// Parses the home page URL for the main window's start URL (first parse).
Result<WindowConfig> main_window_config(const BuiltinTexts& texts);

// Builds the manifest in its fixed order: identity, main window, application
// and security settings, build settings (second URL parse), packaging, plug-ins.
Result<AppManifest> build_manifest(const BuiltinTexts& texts);

Result<PackageInfo> build_package_info(const AppManifest& manifest, const BuiltinTexts& texts);

}  // namespace orvix::manifest
