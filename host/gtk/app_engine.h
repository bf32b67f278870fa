// The Linux web engine as the application plugs it in: WebKitGTK is linked
// in, so it is always present; the factory checks the sandbox once and
// builds a window's web view with the bridge, the application origin and the
// window's event stream attached.
#pragma once

#include "host/shell/webview_seam.h"

namespace orvix::host::gtk {

WebEngine app_web_engine();

}  // namespace orvix::host::gtk
