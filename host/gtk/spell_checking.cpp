/*
 * Lists the dictionaries Enchant can load through a broker that lives only for the call, and
 * switches on WebKit's spell checking for a chosen set of language tags.
 */
#include "host/gtk/spell_checking.h"

#include <enchant.h>

#include "host/gtk/gobject_ptr.h"

namespace orvix::host::gtk {

std::vector<std::string> installed_dictionaries() {
  std::vector<std::string> names;
  // The broker is freed on return; if Enchant cannot start one, the list comes back empty.
  const GLibPtr<EnchantBroker, enchant_broker_free> broker(enchant_broker_init());
  if (!broker) return names;
  enchant_broker_list_dicts(
      broker.get(),
      [](const char* tag, const char*, const char*, const char*, void* data) {
        // Called once per dictionary, with `data` pointing at `names`, so each tag is appended in
        // the order Enchant reports them.
        static_cast<std::vector<std::string>*>(data)->push_back(tag);
      },
      &names);
  return names;
}

void check_spelling(WebKitWebContext* context, const std::vector<std::string>& languages) {
  if (languages.empty()) return;
  std::vector<const char*> names;
  for (const auto& language : languages) names.push_back(language.c_str());
  // WebKit takes a null-terminated array; the pointers stay valid because `languages` outlives the
  // call.
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, names.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace orvix::host::gtk
