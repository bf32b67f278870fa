#include "app/web_engine.h"

namespace orvix::app {

// Built when the engine layer is not part of the build: windows open without
// a web view and no runtime check is made.
host::win32::WebEngine web_engine() { return {}; }

}  // namespace orvix::app
