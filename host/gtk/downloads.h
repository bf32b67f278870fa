// Downloads a page starts are saved in the user's downloads folder without
// any dialog, each under a name of its own.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "host/engine/web_view_decisions.h"

namespace orvix::host::gtk {

// The XDG downloads folder, or the home folder when none is configured, as
// the engine would choose.
std::string downloads_folder();

// Handles every download of `context`'s web views (once per context): the
// web view's hook decides (absent: allowed where proposed), and the file is
// saved under the first free numbered name. The name is claimed by creating
// the file before the engine writes it, so two downloads of one name never
// meet.
void handle_downloads(WebKitWebContext* context);

// The decision for downloads that `view`'s pages start.
void set_download_hook(WebKitWebView* view, DownloadHook hook);

}  // namespace orvix::host::gtk
