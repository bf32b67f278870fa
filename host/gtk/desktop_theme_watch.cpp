#include "host/gtk/desktop_theme_watch.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_guard.h"
#include "host/window/theme.h"

namespace orvix::host::gtk {
namespace {

const std::string kPortalName(kPortalBusName);
const std::string kPortalPath(kPortalObjectPath);
const std::string kSettings(kPortalSettingsInterface);
const std::string kAppearance(kPortalAppearanceNamespace);
const std::string kColorScheme(kPortalColorSchemeKey);

std::string gtk_theme_name() {
  gchar* name = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
  }
  std::string text = take_string(name);
  // GTK_THEME ("Adwaita:dark") overrides the setting for this program.
  if (const char* forced = g_getenv("GTK_THEME")) text = forced;
  return text;
}

// The number inside however many variant layers the portal wraps it in
// (Read wraps twice, ReadOne and the change signal once).
std::optional<uint32_t> color_scheme_of(GVariant* value) {
  GVariantPtr current(g_variant_ref(value));
  while (g_variant_is_of_type(current.get(), G_VARIANT_TYPE_VARIANT)) {
    current.reset(g_variant_get_variant(current.get()));
  }
  if (!g_variant_is_of_type(current.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(current.get());
}

}  // namespace

struct DesktopThemeWatch::State {
  std::function<void(Theme)> on_change;
  std::optional<uint32_t> portal;
  // A change signal is newer than any first reading still on its way.
  bool changed = false;
  Theme theme = Theme::kLight;
  GObjectPtr<GDBusConnection> bus;
  guint subscription = 0;
  gulong theme_name_handler = 0;
  GObjectPtr<GCancellable> cancel = GObjectPtr<GCancellable>::adopt(g_cancellable_new());

  void update() {
    const Theme decided = decide_desktop_theme({}, {portal, gtk_theme_name()});
    if (decided == theme) return;
    theme = decided;
    if (on_change) on_change(decided);
  }
};

namespace {

using Weak = std::weak_ptr<DesktopThemeWatch::State>;

// The watch the process follows the desktop with, once there is one.
std::weak_ptr<DesktopThemeWatch::State> followed;

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Weak> weak(static_cast<Weak*>(data));
  guarded_void([&] {
    GError* error = nullptr;
    const GVariantPtr reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
    // No portal, or one without the key: the theme name decides.
    const GErrorPtr failed(error);
    if (!reply) return;
    if (auto state = weak->lock(); state && !state->changed) {
      const GVariantPtr value(g_variant_get_child_value(reply.get(), 0));
      state->portal = color_scheme_of(value.get());
      state->update();
    }
  });
}

void read_setting(const std::shared_ptr<DesktopThemeWatch::State>& state, const char* method) {
  g_dbus_connection_call(state->bus.get(), kPortalName.c_str(), kPortalPath.c_str(),
                         kSettings.c_str(), method,
                         g_variant_new("(ss)", kAppearance.c_str(), kColorScheme.c_str()),
                         // Any other reply is an error, not a value to take apart.
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, state->cancel.get(),
                         on_read, new Weak(state));
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer data) {
  guarded_void([&] {
    auto state = static_cast<Weak*>(data)->lock();
    if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    const GVariantPtr owned(value);
    if (g_strcmp0(space, kAppearance.c_str()) == 0 && g_strcmp0(key, kColorScheme.c_str()) == 0) {
      state->changed = true;
      state->portal = color_scheme_of(value);
      state->update();
    }
  });
}

void on_theme_name(GObject*, GParamSpec*, gpointer data) {
  guarded_void([&] {
    if (auto state = static_cast<Weak*>(data)->lock()) state->update();
  });
}

}  // namespace

DesktopThemeWatch::DesktopThemeWatch(std::function<void(Theme)> on_change)
    : state_(std::make_shared<State>()) {
  state_->theme = decide_desktop_theme({}, {std::nullopt, gtk_theme_name()});
  state_->on_change = std::move(on_change);
  if (GtkSettings* settings = gtk_settings_get_default()) {
    state_->theme_name_handler = g_signal_connect_data(
        settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_name), new Weak(state_),
        [](gpointer data, GClosure*) { delete static_cast<Weak*>(data); }, GConnectFlags(0));
  }
  state_->bus =
      GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!state_->bus) return;  // no session bus: the theme name alone decides
  state_->subscription = g_dbus_connection_signal_subscribe(
      state_->bus.get(), kPortalName.c_str(), kSettings.c_str(), "SettingChanged",
      kPortalPath.c_str(), kAppearance.c_str(), G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed,
      new Weak(state_), [](gpointer data) { delete static_cast<Weak*>(data); });
  // ReadOne is the current method; portals older than version 2 have Read
  // only, and fail ReadOne, so both are asked and either answer counts.
  read_setting(state_, "ReadOne");
  read_setting(state_, "Read");
}

DesktopThemeWatch::~DesktopThemeWatch() {
  g_cancellable_cancel(state_->cancel.get());
  if (state_->subscription) {
    g_dbus_connection_signal_unsubscribe(state_->bus.get(), state_->subscription);
  }
  if (state_->theme_name_handler) {
    g_signal_handler_disconnect(gtk_settings_get_default(), state_->theme_name_handler);
  }
}

Theme DesktopThemeWatch::theme() const { return state_->theme; }

void follow_desktop_theme() {
  static DesktopThemeWatch* watch = nullptr;
  if (watch) return;
  watch = new DesktopThemeWatch(set_prefer_dark);  // lives until the process ends
  followed = watch->state_;
  set_prefer_dark(watch->theme());
}

Theme desktop_theme(const ThemePreferences& preferred) {
  const auto state = followed.lock();
  return decide_desktop_theme(preferred, {state ? state->portal : std::nullopt, gtk_theme_name()});
}

void set_prefer_dark(Theme theme) {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", theme == Theme::kDark, nullptr);
    // The windows decide their theme by the same rule when told, and must be
    // told even when the preference already had this value.
    g_object_notify(G_OBJECT(settings), "gtk-application-prefer-dark-theme");
  }
}

}  // namespace orvix::host::gtk
