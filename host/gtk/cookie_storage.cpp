/*
 * Gives a website data manager's cookies a SQLite file named cookies.sqlite in the given folder;
 * GCharPtr frees the built path afterwards.
 */
#include "host/gtk/cookie_storage.h"

#include "host/gtk/gobject_ptr.h"

namespace orvix::host::gtk {

void keep_cookies(WebKitWebsiteDataManager* manager, const std::string& data_folder) {
  const GCharPtr file(g_build_filename(data_folder.c_str(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(manager), file.get(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

}  // namespace orvix::host::gtk
