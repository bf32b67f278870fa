// A page's full screen stays inside the window: the element fills the web
// view while the window keeps its size and decorations.
#pragma once

#include <webkit2/webkit2.h>

namespace orvix::host::gtk {

void keep_full_screen_in_view(WebKitWebView* view);

}  // namespace orvix::host::gtk
