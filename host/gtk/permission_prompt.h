// Sites' permission requests on Linux: the user is asked in a dialog modal to
// the window (Allow or Block), the answers are kept per origin and kind in
// the profile's data folder and applied to later requests, to the pages'
// permission queries and, for notifications, to every page from its first
// script on. Notifications show on the desktop; a click on one brings the
// window forward.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "host/engine/engine_languages.h"

namespace orvix::host::gtk {

// The answers of the profile whose context this is, kept in
// `<data_folder>/permissions`; read now, written on every new answer. Once
// per context, before its first page.
void keep_site_permissions(WebKitWebContext* context, const std::string& data_folder);

// Asks the user about the view's permission requests in `language`. The
// view's context keeps the answers (keep_site_permissions).
void ask_site_permissions(WebKitWebView* view, UiLanguage language);

}  // namespace orvix::host::gtk
