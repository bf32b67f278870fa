#include "host/gtk/app_engine.h"

#include <glib.h>

#include <variant>

#include "host/engine/engine_languages.h"
#include "host/engine/profile_folder.h"
#include "host/engine/sandbox_refusal.h"
#include "host/engine/spelling_languages.h"
#include "host/engine/window_options.h"
#include "host/gtk/desktop_theme_watch.h"
#include "host/gtk/native_window_ref.h"
#include "host/gtk/sandbox_check.h"
#include "host/gtk/spell_checking.h"
#include "host/gtk/web_view.h"
#include "host/shell/view_slot.h"
#include "host/wiring/web_view_wiring.h"
#include "manifest/app_context.h"
#include "platform/form.h"

namespace orvix::host::gtk {
namespace {

using LiveWebView = ViewSlot<WebView>;

std::optional<std::string> environment(const char* name) {
  const char* value = g_getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> user_locales() {
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) names.push_back(*name);
  return names;
}

Result<WebViewSetup> setup_for(const WebviewRequest& request, const WebViewOptions& options) {
  const ProfileBases bases{std::nullopt, environment("XDG_DATA_HOME"),
                           environment("XDG_CACHE_HOME"), environment("HOME")};
  auto folders = profile_folders(platform::this_build_form(), bases,
                                 request.context.manifest.identifier, options.data_directory);
  if (!folders) return Error{folders.error()};
  // Without a home there is nowhere to keep a profile: the engine's own
  // folders are used.
  WebViewSetup setup;
  setup.container = GTK_CONTAINER(request.window.native().window);
  setup.options = options;
  setup.data_folder = folders->data.value_or(g_get_user_data_dir());
  setup.cache_folder = folders->cache.value_or(g_get_user_cache_dir());
  setup.languages = engine_languages(user_locales());
  setup.ui_language = ui_language(user_locales());
  setup.spelling_languages = spelling_languages(user_locales(), installed_dictionaries());
  setup.main_thread = &request.main_thread;
  return setup;
}

Result<std::unique_ptr<Webview>> create_app_webview(const WebviewRequest& request) {
  // WebKit aborts the whole program when it cannot build its sandbox; the
  // user is told instead, and start-up ends with the error.
  static const Status sandbox = check_sandbox();
  if (!sandbox) {
    show_sandbox_refusal(sandbox.error());
    return Error{sandbox_refusal_error(sandbox.error())};
  }
  follow_desktop_theme();
  const WebViewOptions options = web_view_options_from(request.config);
  auto setup = setup_for(request, options);
  if (!setup) return Error{setup.error()};

  auto live = std::make_shared<LiveWebView>();
  auto wiring = wire_web_view(request, options, live);
  if (!wiring) return Error{wiring.error()};
  auto view = WebView::create(std::move(*setup),
                              with_schemes<CustomScheme>(std::move(*wiring), engine_scheme));
  if (!view) return Error{view.error()};
  live->view = std::move(*view);
  return std::unique_ptr<Webview>(new OwnedWebview<WebView>(std::move(live)));
}

}  // namespace

WebEngine app_web_engine() {
  return {[] { return true; }, create_app_webview};
}

}  // namespace orvix::host::gtk
