// The task dialog a user without the engine runtime sees.
#pragma once

namespace orvix::host::webview2 {

// Blocks until OK, Escape or the close box; a failing dialog is ignored.
void show_missing_runtime_dialog();

}  // namespace orvix::host::webview2
