// File drops on the engine's windows become the window's drag events instead
// of reaching the page.
#pragma once

#include <windows.h>

#include <functional>

#include "host/window/events.h"

namespace orvix::host::webview2 {

using DragListener = std::function<void(WindowEvent event)>;

// An IDropTarget for `hwnd` that reports file drags in its client coordinates.
IDropTarget* new_drop_target(HWND hwnd, DragListener listener);

// Registers a drop target on every window below `host` that exists now.
void register_drop_targets(HWND host, const DragListener& listener);

}  // namespace orvix::host::webview2
