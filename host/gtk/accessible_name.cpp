#include "host/gtk/accessible_name.h"

#include <gtk/gtk.h>

namespace orvix::host::gtk {

void name_accessible_application() {
  // The application node is one object of its own class, whose name
  // function reads the program name and ignores a name set on the object;
  // its class is given a name function that reads the application name.
  // Without accessibility (no bridge) there is no such node.
  AtkObject* root = atk_get_root();
  if (!root) return;
  ATK_OBJECT_GET_CLASS(root)->get_name = [](AtkObject*) -> const gchar* {
    return g_get_application_name();
  };
}

}  // namespace orvix::host::gtk
