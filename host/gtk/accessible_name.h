// The name the accessibility tree gives the application.
#pragma once

namespace orvix::host::gtk {

// GTK names the tree's application node after the program name, which has
// to stay the identifier (the desktop matches windows by it); screen readers
// and accessibility tools should say the product's name instead, the
// application name set for the desktop.
void name_accessible_application();

}  // namespace orvix::host::gtk
