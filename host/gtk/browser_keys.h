// The browser keys and the mouse's side buttons of a web view (reload,
// reload from the network, history, print, find) and its find bar.
//
// The page has each key first. WebKit sends a key press to the page process
// and, when the page did not cancel its keydown, hands the same event back
// to GTK once the answer comes; the view then lets it through to the
// handlers connected after its own and on up to the window. The keys are
// bound there, so a page that keeps a key keeps it from the client too. The
// arrow keys are the exception: WebKit never hands them back, so Alt+Left
// and Alt+Right are taken before the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/engine/engine_languages.h"
#include "host/window/browser_keys.h"

namespace orvix::host::gtk {

// Puts `view` into `container` with its find bar over it, and binds the
// keys and buttons; all of it goes with the view.
void add_with_browser_keys(WebKitWebView* view, GtkContainer* container, UiLanguage language);

// The modifiers of a GDK event's state that tell keys apart.
KeyModifiers key_modifiers(guint state);

}  // namespace orvix::host::gtk
