#include "host/gtk/top_frame_messages.h"

#include "host/gtk/gobject_ptr.h"
#include "platform/form.h"

namespace orvix::host::gtk {
namespace {

// A world of the shell's own: page scripts and frames have no handle on it.
constexpr char kRelayWorld[] = "orvix-top-frame";

std::string relay_script() {
  const std::string event(platform::kTopFrameMessageEvent);
  const std::string handler(platform::kTopFrameMessageHandler);
  // Only the top document's own event, and only text: anything else is left
  // to the page's handler, which counts it as remote.
  return "(() => { const post = window.webkit.messageHandlers." + handler +
         "; document.addEventListener('" + event +
         "', (e) => { if (e.target !== document || typeof e.detail !== 'string') return;"
         " e.preventDefault(); post.postMessage(e.detail); }, true); })();";
}

}  // namespace

void add_top_frame_relay(WebKitUserContentManager* manager) {
  const std::string source = relay_script();
  const GLibPtr<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new_for_world(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
  webkit_user_content_manager_register_script_message_handler_in_world(
      manager, std::string(platform::kTopFrameMessageHandler).c_str(), kRelayWorld);
}

std::string top_frame_message_signal() {
  return "script-message-received::" + std::string(platform::kTopFrameMessageHandler);
}

}  // namespace orvix::host::gtk
