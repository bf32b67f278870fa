// Files dragged onto the web view from other programs become the window's
// drag events and never reach the page. Drags that start inside the web view
// itself (a page's own drag and drop) are left to the engine.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "host/window/events.h"

namespace orvix::host::gtk {

using DragListener = std::function<void(WindowEvent)>;

void take_file_drops(WebKitWebView* view, DragListener listener);

}  // namespace orvix::host::gtk
