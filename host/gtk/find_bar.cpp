/*
 * Builds the find bar's widgets and wires them to the web view's find controller. Each edit of the
 * entry calls search(), which asks the controller to highlight matches and, separately, to count
 * them. The count arrives later through the counted-matches or failed-to-find-text signal and goes
 * to show_count, which updates the label. Buttons and entry keys reach next, previous and close
 * through static callbacks that take the FindBar pointer as user data, so the destructor must cut
 * those links before the object goes.
 */
#include "host/gtk/find_bar.h"

#include <string>

#include "host/engine/find_bar_texts.h"
#include "host/gtk/browser_keys.h"
#include "host/gtk/signal_guard.h"
#include "host/window/browser_keys.h"

namespace orvix::host::gtk {
namespace {

// The search and the count use the same options, so the count agrees with what is highlighted.
constexpr guint32 kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

GtkWidget* icon_button(const char* icon, const std::string& tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(button, tooltip.c_str());
  // Clicking a button therefore leaves keyboard focus in the entry, so Enter keeps stepping
  // through matches.
  gtk_widget_set_can_focus(button, FALSE);
  return button;
}

// One callback per member function, chosen at compile time; on_click<&FindBar::next> calls
// self->next().
template <void (FindBar::*Step)()>
void on_click(GtkButton*, gpointer self) {
  guarded_void([&] { (static_cast<FindBar*>(self)->*Step)(); });
}

}  // namespace

FindBar::FindBar(WebKitWebView* view, UiLanguage language) : view_(view), language_(language) {
  const FindBarTexts texts = find_bar_texts(language);
  bar_ = GObjectPtr<GtkWidget>::share(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4));
  GtkWidget* bar = bar_.get();
  // Painted like a window, so the page does not show through.
  gtk_style_context_add_class(gtk_widget_get_style_context(bar), GTK_STYLE_CLASS_BACKGROUND);
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_margin_end(bar, 16);
  gtk_container_set_border_width(GTK_CONTAINER(bar), 6);
  // A show_all on a parent leaves the bar hidden; only open() shows it.
  gtk_widget_set_no_show_all(bar, TRUE);

  entry_ = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), texts.placeholder.c_str());
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 24);
  count_ = gtk_label_new("");
  gtk_label_set_width_chars(GTK_LABEL(count_), 12);
  GtkWidget* previous = icon_button("go-up-symbolic", texts.previous);
  GtkWidget* next = icon_button("go-down-symbolic", texts.next);
  GtkWidget* close = icon_button("window-close-symbolic", texts.close);
  for (GtkWidget* child : {entry_, count_, previous, next, close}) {
    gtk_box_pack_start(GTK_BOX(bar), child, FALSE, FALSE, 0);
    gtk_widget_show(child);
  }

  g_signal_connect(entry_, "changed", G_CALLBACK(on_changed), this);
  g_signal_connect(entry_, "key-press-event", G_CALLBACK(on_key), this);
  g_signal_connect(previous, "clicked", G_CALLBACK(on_click<&FindBar::previous>), this);
  g_signal_connect(next, "clicked", G_CALLBACK(on_click<&FindBar::next>), this);
  g_signal_connect(close, "clicked", G_CALLBACK(on_click<&FindBar::close>), this);
  // The view keeps the controller; share adds a reference of the bar's own, so the destructor can
  // still disconnect from it if the view goes first.
  finder_ = GObjectPtr<WebKitFindController>::share(webkit_web_view_get_find_controller(view_));
  g_signal_connect(finder_.get(), "counted-matches", G_CALLBACK(on_counted), this);
  g_signal_connect(finder_.get(), "failed-to-find-text", G_CALLBACK(on_failed), this);
}

FindBar::~FindBar() {
  // The controller, held by finder_, can outlive this object, so its handlers are removed before
  // anything else.
  g_signal_handlers_disconnect_by_data(finder_.get(), this);
  // Its children's handlers point here.
  gtk_widget_destroy(bar_.get());
}

void FindBar::open() {
  gtk_widget_show(bar_.get());
  gtk_widget_grab_focus(entry_);
  // Selecting 0 to -1 covers the whole previous query, so typing replaces it.
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
}

void FindBar::close() {
  // Clears the page's highlights before the bar disappears.
  webkit_find_controller_search_finish(finder_.get());
  gtk_widget_hide(bar_.get());
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void FindBar::next() { webkit_find_controller_search_next(finder_.get()); }

void FindBar::previous() { webkit_find_controller_search_previous(finder_.get()); }

void FindBar::search() {
  WebKitFindController* finder = finder_.get();
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  // Deleting the last character lands here: highlights are cleared and the label shows the
  // not-searching text instead of a search for "".
  if (!*text) {
    webkit_find_controller_search_finish(finder);
    gtk_label_set_text(GTK_LABEL(count_), match_count_text(language_, false, 0).c_str());
    return;
  }
  // G_MAXUINT sets no limit on matches; the count is a second request whose result comes back
  // through on_counted.
  webkit_find_controller_search(finder, text, kFindOptions, G_MAXUINT);
  webkit_find_controller_count_matches(finder, text, kFindOptions, G_MAXUINT);
}

void FindBar::show_count(unsigned matches) {
  // Read from the entry rather than assumed, because a count can arrive after the entry was
  // emptied.
  const bool searching = *gtk_entry_get_text(GTK_ENTRY(entry_)) != '\0';
  gtk_label_set_text(GTK_LABEL(count_), match_count_text(language_, searching, matches).c_str());
}

void FindBar::on_changed(GtkEditable*, gpointer self) {
  guarded_void([&] { static_cast<FindBar*>(self)->search(); });
}

gboolean FindBar::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guarded(FALSE, [&]() -> gboolean {
    auto* bar = static_cast<FindBar*>(self);
    // Lowercased so a shifted letter maps to the same action as its plain key, with Shift still
    // carried in the modifiers.
    switch (find_bar_key_action(gdk_keyval_to_lower(event->keyval), key_modifiers(event->state))) {
      case FindBarAction::Next:
        bar->next();
        return TRUE;
      case FindBarAction::Previous:
        bar->previous();
        return TRUE;
      case FindBarAction::Close:
        bar->close();
        return TRUE;
      // FALSE lets the entry handle the key itself, as ordinary typing.
      case FindBarAction::None:
        return FALSE;
    }
    return FALSE;
  });
}

void FindBar::on_counted(WebKitFindController*, guint matches, gpointer self) {
  guarded_void([&] { static_cast<FindBar*>(self)->show_count(matches); });
}

void FindBar::on_failed(WebKitFindController*, gpointer self) {
  // A failed search is shown as zero matches.
  guarded_void([&] { static_cast<FindBar*>(self)->show_count(0); });
}

}  // namespace orvix::host::gtk
