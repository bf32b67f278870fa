// The web engine the application puts into its windows: the one place where
// the engine layer is plugged into start-up.
#pragma once

#include "host/shell/webview_seam.h"

namespace orvix::app {

host::WebEngine web_engine();

}  // namespace orvix::app
