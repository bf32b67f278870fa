#include "app/plugin_store.h"

#include <algorithm>

namespace orvix::app {

Status PluginStore::add(Plugin plugin) {
  const bool taken = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.plugin.name == plugin.name;
  });
  if (taken) return Error{"PluginInitialization(\"" + plugin.name + "\", \"registered twice\")"};
  entries_.push_back({std::move(plugin)});
  return ok_status();
}

Status PluginStore::set_up(Entry& entry) {
  if (entry.initialized) return ok_status();
  if (entry.plugin.set_up) {
    if (Status done = entry.plugin.set_up(); !done) {
      return Error{"PluginInitialization(\"" + entry.plugin.name + "\", \"" + done.error() + "\")"};
    }
  }
  entry.initialized = true;
  return ok_status();
}

Status PluginStore::initialize(std::string_view name) {
  for (Entry& entry : entries_) {
    if (entry.plugin.name == name) return set_up(entry);
  }
  return Error{"PluginInitialization(\"" + std::string(name) + "\", \"not registered\")"};
}

Status PluginStore::initialize_all() {
  for (Entry& entry : entries_) {
    if (Status done = set_up(entry); !done) return done;
  }
  return ok_status();
}

std::vector<std::string> PluginStore::names() const {
  std::vector<std::string> result;
  for (const Entry& entry : entries_) result.push_back(entry.plugin.name);
  return result;
}

Status register_and_initialize(PluginStore& store, Plugin plugin) {
  const std::string name = plugin.name;
  if (Status added = store.add(std::move(plugin)); !added) return added;
  return store.initialize(name);
}

}  // namespace orvix::app
