#include "app/run_control.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace orvix::app {
namespace {

TEST(RunControl, ExitIsFinal) {
  RunControl control;
  EXPECT_TRUE(control.waiting());
  EXPECT_FALSE(control.exiting());
  control.request_exit(std::nullopt);
  EXPECT_TRUE(control.exiting());
  EXPECT_EQ(control.exit_code(), 0);
  control.begin_event();
  EXPECT_TRUE(control.exiting());
  EXPECT_FALSE(control.waiting());
}

TEST(RunControl, ExplicitCode) {
  RunControl control;
  control.request_exit(7);
  EXPECT_EQ(control.exit_code(), 7);
}

TEST(EventBuffer, EventsRaisedWhileHandlingWaitTheirTurn) {
  std::vector<std::string> log;
  EventBuffer<std::string>* self = nullptr;
  EventBuffer<std::string> buffer([&](std::string& event) {
    log.push_back("begin " + event);
    if (event == "close") {
      self->deliver("destroyed");  // raised from inside the close handler
      self->deliver("exit");
    }
    log.push_back("end " + event);
  });
  self = &buffer;
  buffer.deliver("close");
  buffer.deliver("later");
  const std::vector<std::string> expected = {"begin close",   "end close",  "begin destroyed",
                                             "end destroyed", "begin exit", "end exit",
                                             "begin later",   "end later"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(buffer.handling());
}

TEST(EventBuffer, AThrowingHandlerDoesNotWedgeTheBuffer) {
  int handled = 0;
  EventBuffer<int> buffer([&](int& event) {
    ++handled;
    if (event == 1) throw std::runtime_error("boom");
  });
  EXPECT_THROW(buffer.deliver(1), std::runtime_error);
  EXPECT_FALSE(buffer.handling());
  buffer.deliver(2);
  EXPECT_EQ(handled, 2);
}

}  // namespace
}  // namespace orvix::app
