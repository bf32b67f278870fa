// The Linux benchmark's peer: the least a GTK 3 + WebKitGTK program does to
// show a page (a window, a web view, one load), so that the client's cost over
// the engine itself can be measured on the same machine in the same run. It
// runs the engine as the client does (web-process sandbox on) so that the
// difference is the client's own work, not a different engine set-up.
//
// With --never-accelerate the view is set to WebKit's hardware-acceleration
// policy NEVER, so that the benchmark can weigh that policy on the bare engine
// beside its default.
//
// usage: velmora-minimal-webkit <url> [--never-accelerate]
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool never_accelerate = argc == 3 && strcmp(argv[2], "--never-accelerate") == 0;
  if (argc != 2 && !never_accelerate) {
    g_printerr("usage: velmora-minimal-webkit <url> [--never-accelerate]\n");
    return 2;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_sandbox_enabled(context, TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "velmora minimal webkit");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new_with_context(context);
  if (never_accelerate) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
