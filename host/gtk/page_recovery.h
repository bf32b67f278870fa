// Keeps a web view from being left without a page: when the page's process
// ends (a crash, the memory limit) the page is reloaded once by itself, and
// the client's own page is shown when it ends again within the minute; when
// a main-frame load fails, the client's own page says why and the site is
// loaded again by itself once the network comes back or the site answers.
// The decisions are in host/engine/recovery_decisions.h.
#pragma once

#include <webkit2/webkit2.h>

#include "host/engine/engine_languages.h"

namespace orvix::host::gtk {

// Connects the view's handlers; what they keep goes with the view.
void recover_pages(WebKitWebView* view, UiLanguage language);

}  // namespace orvix::host::gtk
