#include "host/gtk/browser_keys.h"

#include <memory>

#include "host/gtk/find_bar.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_guard.h"

namespace orvix::host::gtk {
namespace {

// The print dialog runs its own loop until it closes; it starts from the
// main loop rather than inside the key's dispatch, which WebKit is in the
// middle of.
gboolean print_when_idle(gpointer data) {
  guarded_void([&] {
    auto* view = static_cast<GObjectPtr<WebKitWebView>*>(data)->get();
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (!gtk_widget_is_toplevel(top)) return;  // the page closed meanwhile
    const auto print = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view));
    webkit_print_operation_run_dialog(print.get(), GTK_WINDOW(top));
  });
  return G_SOURCE_REMOVE;
}

void act(WebKitWebView* view, FindBar& find_bar, BrowserAction action) {
  switch (action) {
    case BrowserAction::Reload:
      webkit_web_view_reload(view);
      break;
    case BrowserAction::ReloadFromNetwork:
      webkit_web_view_reload_bypass_cache(view);
      break;
    case BrowserAction::Back:
      if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
      break;
    case BrowserAction::Forward:
      if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
      break;
    case BrowserAction::Print:
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, print_when_idle,
                      new GObjectPtr<WebKitWebView>(GObjectPtr<WebKitWebView>::share(view)),
                      [](gpointer data) { delete static_cast<GObjectPtr<WebKitWebView>*>(data); });
      break;
    case BrowserAction::Find:
      find_bar.open();
      break;
    case BrowserAction::None:
      break;
  }
}

// Acts on a browser key in its turn: `HandedBack` keys once the page has let
// them go, the others before the page.
template <bool HandedBack>
gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer find_bar) {
  return guarded(FALSE, [&]() -> gboolean {
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    if (engine_hands_back(keyval) != HandedBack) return FALSE;
    const BrowserAction action = browser_key_action(keyval, key_modifiers(event->state));
    if (action == BrowserAction::None) return FALSE;
    act(WEBKIT_WEB_VIEW(widget), *static_cast<FindBar*>(find_bar), action);
    return TRUE;
  });
}

// The page still gets the button; history moves when it is released, as in
// browsers.
gboolean on_button_release(GtkWidget* widget, GdkEventButton* event, gpointer find_bar) {
  return guarded(FALSE, [&]() -> gboolean {
    act(WEBKIT_WEB_VIEW(widget), *static_cast<FindBar*>(find_bar),
        browser_button_action(event->button));
    return FALSE;
  });
}

}  // namespace

KeyModifiers key_modifiers(guint state) {
  return {(state & GDK_CONTROL_MASK) != 0, (state & GDK_SHIFT_MASK) != 0,
          (state & GDK_MOD1_MASK) != 0,
          (state & (GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK)) != 0};
}

void add_with_browser_keys(WebKitWebView* view, GtkContainer* container, UiLanguage language) {
  auto* find_bar = new FindBar(view, language);
  g_object_set_data_full(G_OBJECT(view), "orvix-find-bar", find_bar,
                         [](gpointer data) { delete static_cast<FindBar*>(data); });
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), find_bar->widget());
  gtk_container_add(container, overlay);
  gtk_widget_show(overlay);
  // Connected after the view's own handler, which stops the emission of a
  // key on its way to the page and lets through one the page let go.
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_key<true>), find_bar);
  // The keys that never come back are taken on their way in.
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key<false>), find_bar);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), find_bar);
}

}  // namespace orvix::host::gtk
