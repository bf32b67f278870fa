// The web engine as the application plugs it in: the runtime check and the
// factory that builds a window's web view with the bridge, the application
// origin and the window's event stream attached.
#pragma once

#include <memory>

#include "base/result.h"
#include "host/shell/webview_seam.h"
#include "host/webview2/loader.h"

namespace orvix::host::webview2 {

WebEngine app_web_engine();

// The factory behind app_web_engine(). A null `loader` means the engine's own
// loader library; tests hand in the runtime test double's.
Result<std::unique_ptr<Webview>> create_app_webview(const WebviewRequest& request,
                                                    const Loader* loader = nullptr);

}  // namespace orvix::host::webview2
