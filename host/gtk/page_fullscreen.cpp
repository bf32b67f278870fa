#include "host/gtk/page_fullscreen.h"

namespace orvix::host::gtk {
namespace {

// Handled: WebKit then leaves the toplevel window as it is, which it would
// otherwise turn full screen.
gboolean keep_window(WebKitWebView*, gpointer) { return TRUE; }

}  // namespace

void keep_full_screen_in_view(WebKitWebView* view) {
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(keep_window), nullptr);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(keep_window), nullptr);
}

}  // namespace orvix::host::gtk
