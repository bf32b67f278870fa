// File drops on the engine's windows become the window's drag events instead
// of reaching the page.
#pragma once

#include <windows.h>

#include <functional>

#include "host/window/events.h"

namespace orvix::host::webview2 {

using DragListener = std::function<void(WindowEvent event)>;

// Registers the shell's drop target (host/win32/drop_target.h) on every
// window below `host` that exists now.
void register_drop_targets(HWND host, const DragListener& listener);

}  // namespace orvix::host::webview2
