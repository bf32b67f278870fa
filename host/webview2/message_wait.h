// Waiting for an engine completion on the UI thread without blocking it: the
// thread keeps dispatching its messages (other windows included) until the
// completion has arrived.
#pragma once

#include <functional>

#include "base/result.h"

namespace orvix::host::webview2 {

// Fails when GetMessage reports an error (-1) or the thread was told to quit
// (0); a quit is posted again so the run loop still sees it.
Status pump_messages_until(const std::function<bool()>& done);

}  // namespace orvix::host::webview2
