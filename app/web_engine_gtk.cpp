#include "app/web_engine.h"

namespace orvix::app {

// No web engine is plugged into the Linux build yet: its windows open without
// a web view, as the Windows client's do with no engine linked in.
host::WebEngine web_engine() { return {}; }

}  // namespace orvix::app
