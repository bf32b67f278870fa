// WebKit does not say which frame posted a script message. The top frame's
// messages come apart from the others: a relay script in a script world of
// the shell's own, injected into the top frame only, takes what the top
// document's scripts hand it (platform/form.h, kTopFrameMessageEvent) and
// posts it under a handler that only that world has. A page's frames reach
// neither that world nor the top document (unless they share its origin), so
// a message on that handler comes from the top document; any other message
// may come from any frame.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace orvix::host::gtk {

// Adds the relay to `manager` and registers its handler there.
void add_top_frame_relay(WebKitUserContentManager* manager);

// The detailed signal under which `manager` reports the relay's messages.
std::string top_frame_message_signal();

}  // namespace orvix::host::gtk
