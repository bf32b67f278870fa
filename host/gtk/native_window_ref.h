// How the GTK engine layer reaches a window: its GtkWindow, into which the
// web view is added as the only child.
#pragma once

#include <gtk/gtk.h>

namespace orvix::host {

struct NativeWindowRef {
  GtkWindow* window = nullptr;
};

}  // namespace orvix::host
