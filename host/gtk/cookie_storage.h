// Cookies kept across runs, in the profile's data folder beside the site
// storage the engine already keeps there.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace orvix::host::gtk {

// WebKit keeps cookies in memory only unless told otherwise. Kept this way,
// cookies with an expiry outlive the process and session cookies do not.
void keep_cookies(WebKitWebsiteDataManager* manager, const std::string& data_folder);

}  // namespace orvix::host::gtk
