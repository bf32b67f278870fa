#include "app/web_engine.h"

#include "host/webview2/app_engine.h"

namespace orvix::app {

host::WebEngine web_engine() { return host::webview2::app_web_engine(); }

}  // namespace orvix::app
