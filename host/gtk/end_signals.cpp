/*
 * Turns SIGTERM, SIGHUP and SIGINT into main-loop callbacks that share one EndSignals record. Each
 * delivery passes the signal, the number of earlier deliveries and the count of realized marked
 * windows to end_signal_action. That call decides whether to end the process now or close those
 * windows. Ending removes the signal's source, while closing keeps it for later deliveries.
 */
#include "host/gtk/end_signals.h"

#include <glib-unix.h>

#include <csignal>
#include <vector>

#include "host/shell/callback_guard.h"
#include "host/window/end_signal.h"

namespace orvix::host::gtk {
namespace {

constexpr char kApplicationWindowKey[] = "orvix-application-window";

struct EndSignals {
  std::function<void(int)> end_now;
  // All three signals share this record, so the count spans deliveries of all of them.
  int taken = 0;
};

std::vector<GtkWindow*> application_windows() {
  std::vector<GtkWindow*> windows;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    // Only marked windows that are also realized are counted and closed.
    if (g_object_get_data(G_OBJECT(window), kApplicationWindowKey) &&
        gtk_widget_get_realized(GTK_WIDGET(window))) {
      windows.push_back(window);
    }
  }
  g_list_free(toplevels);
  return windows;
}

template <int Signal>
gboolean on_end_signal(gpointer data) {
  return guard<gboolean>(G_SOURCE_CONTINUE, [&]() -> gboolean {
    auto* signals = static_cast<EndSignals*>(data);
    const std::vector<GtkWindow*> windows = application_windows();
    const EndSignalAction action = end_signal_action(Signal, signals->taken++, windows.size());
    if (action.kind == EndSignalAction::Kind::kEndNow) {
      signals->end_now(action.exit_code);
      return G_SOURCE_REMOVE;
    }
    // The same delete event a window manager's close button sends, so the
    // application takes the path of a user's close.
    for (GtkWindow* window : windows) gtk_window_close(window);
    return G_SOURCE_CONTINUE;
  });
}

}  // namespace

void close_windows_on_end_signals(std::function<void(int code)> end_now) {
  static EndSignals* signals = nullptr;
  // The static pointer makes a second call do nothing, and the record is never freed.
  if (signals) return;
  signals = new EndSignals{std::move(end_now)};  // lives until the process ends
  g_unix_signal_add(SIGTERM, &on_end_signal<SIGTERM>, signals);
  g_unix_signal_add(SIGHUP, &on_end_signal<SIGHUP>, signals);
  g_unix_signal_add(SIGINT, &on_end_signal<SIGINT>, signals);
}

void mark_application_window(GtkWindow* window) {
  g_object_set_data(G_OBJECT(window), kApplicationWindowKey, GINT_TO_POINTER(1));
}

}  // namespace orvix::host::gtk
