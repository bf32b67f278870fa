// The application's plug-ins in registration order. A plug-in's set-up runs
// once; what a plug-in contributes to every web view (its navigation hook,
// its permission manifest) is found through its name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace orvix::app {

struct Plugin {
  std::string name;
  std::function<Status()> set_up;  // unset: nothing to set up
};

class PluginStore {
 public:
  // Fails when a plug-in of that name is already there: two plug-ins would
  // answer the same commands.
  Status add(Plugin plugin);
  // Sets up every plug-in not yet set up, in store order; the first failure
  // stops and names the plug-in.
  Status initialize_all();
  Status initialize(std::string_view name);
  std::vector<std::string> names() const;

 private:
  struct Entry {
    Plugin plugin;
    bool initialized = false;
  };
  Status set_up(Entry& entry);
  std::vector<Entry> entries_;
};

// A built-in plug-in is set up as soon as it is registered; the others wait
// for initialize_all.
Status register_and_initialize(PluginStore& store, Plugin plugin);

}  // namespace orvix::app
