#include "app/plugin_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvix::app {
namespace {

TEST(PluginStore, BuildOrderSetsUpBuiltInsAtOnceAndTheRestInStoreOrder) {
  std::vector<std::string> log;
  auto plugin = [&](std::string name) {
    return Plugin{name, [&log, name] {
                    log.push_back(name);
                    return ok_status();
                  }};
  };
  PluginStore store;
  ASSERT_TRUE(store.add(plugin("opener")).ok());  // added to the builder first
  ASSERT_TRUE(register_and_initialize(store, plugin("event")).ok());
  ASSERT_TRUE(register_and_initialize(store, plugin("window")).ok());
  ASSERT_TRUE(store.initialize_all().ok());
  // Built-ins are set up as they are registered; the opener waits for the
  // store's turn; nothing is set up twice.
  EXPECT_EQ(log, (std::vector<std::string>{"event", "window", "opener"}));
  EXPECT_EQ(store.names(), (std::vector<std::string>{"opener", "event", "window"}));
}

TEST(PluginStore, FailuresNameThePlugin) {
  PluginStore store;
  ASSERT_TRUE(store.add({"opener", [] { return Status(Error{"no shell"}); }}).ok());
  const Status done = store.initialize_all();
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "PluginInitialization(\"opener\", \"no shell\")");
  const Status twice = store.add({"opener", nullptr});
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "PluginInitialization(\"opener\", \"registered twice\")");
}

}  // namespace
}  // namespace orvix::app
