#include "dev-runtimes/chromium/core/devtools_connection.h"

#include <gtest/gtest.h>

namespace orvix::chromium {
namespace {

struct Wire {
  std::vector<Json> sent;
  DevToolsConnection connection{[this](std::string text) { sent.push_back(Json::parse(text)); }};
};

TEST(DevToolsConnection, CommandsCarryIdsAndSessionsAndAnswersFindTheirCallers) {
  Wire wire;
  std::vector<std::string> heard;
  wire.connection.send("Target.createTarget", {{"url", "about:blank"}}, {},
                       [&](CommandResult r) { heard.push_back("browser " + r->dump()); });
  wire.connection.send("Runtime.evaluate", {{"expression", "1"}}, "S1", [&](CommandResult r) {
    heard.push_back(r ? "page ok" : "page " + r.error());
  });
  ASSERT_EQ(wire.sent.size(), 2u);
  EXPECT_EQ(
      wire.sent[0],
      Json::parse(R"({"id":1,"method":"Target.createTarget","params":{"url":"about:blank"}})"));
  EXPECT_EQ(wire.sent[1]["sessionId"], "S1");
  EXPECT_FALSE(wire.sent[0].contains("sessionId"));
  // Answers in any order, as Chromium's handlers finish; the page's error
  // is a value naming the command.
  wire.connection.receive(
      R"({"id":2,"error":{"code":-32000,"message":"Execution context was destroyed."},"sessionId":"S1"})");
  wire.connection.receive(R"({"id":1,"result":{"targetId":"T"}})");
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "page Runtime.evaluate: Execution context was destroyed. (-32000)",
                       R"(browser {"targetId":"T"})"}));
  EXPECT_EQ(wire.connection.pending_commands(), 0u);
}

TEST(DevToolsConnection, EventsGoToTheirMethodAndSession) {
  Wire wire;
  std::vector<std::string> heard;
  wire.connection.on("Page.loadEventFired", "S1", [&](const Json&, const std::string& s) {
    heard.push_back("S1 handler " + s);
  });
  wire.connection.on("Page.loadEventFired", std::nullopt,
                     [&](const Json&, const std::string& s) { heard.push_back("any " + s); });
  wire.connection.on("Target.attachedToTarget", std::string(),
                     [&](const Json& p, const std::string&) {
                       heard.push_back("browser " + p["sessionId"].get<std::string>());
                     });
  wire.connection.receive(
      R"({"method":"Page.loadEventFired","params":{"timestamp":1},"sessionId":"S1"})");
  wire.connection.receive(R"({"method":"Page.loadEventFired","params":{},"sessionId":"S2"})");
  wire.connection.receive(R"({"method":"Target.attachedToTarget","params":{"sessionId":"S3"}})");
  EXPECT_EQ(heard, (std::vector<std::string>{"S1 handler S1", "any S1", "any S2", "browser S3"}));
  wire.connection.forget_session("S1");
  heard.clear();
  wire.connection.receive(R"({"method":"Page.loadEventFired","params":{},"sessionId":"S1"})");
  EXPECT_EQ(heard, (std::vector<std::string>{"any S1"}));
}

TEST(DevToolsConnection, HandlersMayUnsubscribeWhileRunning) {
  Wire wire;
  int first = 0, second = 0;
  DevToolsConnection::SubscriptionId a = 0, b = 0;
  a = wire.connection.on("E", std::nullopt, [&](const Json&, const std::string&) {
    ++first;
    wire.connection.off(a);
    wire.connection.off(b);
  });
  b = wire.connection.on("E", std::nullopt, [&](const Json&, const std::string&) { ++second; });
  wire.connection.receive(R"({"method":"E","params":{}})");
  wire.connection.receive(R"({"method":"E","params":{}})");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(DevToolsConnection, MalformedMessagesAreCountedAndChangeNothing) {
  Wire wire;
  bool answered = false;
  wire.connection.send("Page.enable", {}, {}, [&](CommandResult) { answered = true; });
  for (const char* text : {"", "not json", "[]", "42", R"({"id":"1","result":{}})",
                           R"({"id":99,"result":{}})", R"({"method":7})", R"({"params":{}})"}) {
    wire.connection.receive(text);
  }
  EXPECT_EQ(wire.connection.malformed_messages(), 8u);
  EXPECT_FALSE(answered);
  wire.connection.receive(R"({"id":1,"result":{}})");
  EXPECT_TRUE(answered);
}

TEST(DevToolsConnection, DisconnectFailsEveryWaitingCommandOnceAndLaterOnesAtOnce) {
  Wire wire;
  std::vector<std::string> errors;
  for (const char* method : {"A.one", "B.two"}) {
    wire.connection.send(method, {}, {}, [&](CommandResult r) { errors.push_back(r.error()); });
  }
  wire.connection.disconnect("socket closed");
  wire.connection.disconnect("again");
  wire.connection.receive(R"({"id":1,"result":{}})");
  wire.connection.send("C.three", {}, {}, [&](CommandResult r) { errors.push_back(r.error()); });
  EXPECT_EQ(errors, (std::vector<std::string>{"A.one: socket closed", "B.two: socket closed",
                                              "C.three: the browser connection is closed"}));
  EXPECT_EQ(wire.sent.size(), 2u);
}

TEST(DevToolsConnection, TextThatIsNotUtf8IsRepairedNotThrown) {
  Wire wire;
  wire.connection.send("Runtime.evaluate", {{"expression", std::string("'\xff'")}});
  ASSERT_EQ(wire.sent.size(), 1u);
  EXPECT_EQ(wire.sent[0]["params"]["expression"], "'\xef\xbf\xbd'");
}

}  // namespace
}  // namespace orvix::chromium
