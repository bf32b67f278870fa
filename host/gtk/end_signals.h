// SIGTERM, SIGHUP and SIGINT on the GLib main loop: the windows close as
// their close boxes close them (end_signal.h decides), instead of the
// process dying in the middle of the engine's writes.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace orvix::host::gtk {

// Installs the handlers once; `end_now` ends the process with a code.
void close_windows_on_end_signals(std::function<void(int code)> end_now);

// Marks a toplevel as one of the application's windows, the ones an end
// signal closes (GTK keeps toplevels of its own, too).
void mark_application_window(GtkWindow* window);

}  // namespace orvix::host::gtk
