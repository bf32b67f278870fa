#include "app/web_engine.h"

#include "host/gtk/app_engine.h"

namespace orvix::app {

host::WebEngine web_engine() { return host::gtk::app_web_engine(); }

}  // namespace orvix::app
