#include "app/application.h"
#include "app/entry.h"
#include "app/web_engine.h"

namespace orvix::app {

void program() { run(build_generated_context, web_engine()); }

}  // namespace orvix::app
