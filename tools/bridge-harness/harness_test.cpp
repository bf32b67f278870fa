#include "tools/bridge-harness/harness.h"

#include <gtest/gtest.h>

#include "base/base64.h"

namespace orvix::tools {
namespace {

using nlohmann::json;

class BridgeHarnessTest : public testing::Test {
 protected:
  BridgeHarness harness{{.invoke_key = "rJ^8y/3vB.n!Qm-2kZ@p"}};
};

TEST_F(BridgeHarnessTest, ReadyLineCarriesKeyOriginAndScripts) {
  const json ready = harness.ready_line();
  EXPECT_EQ(ready["type"], "ready");
  EXPECT_EQ(ready["invoke_key"], "rJ^8y/3vB.n!Qm-2kZ@p");
  EXPECT_EQ(ready["application_origin"], "http://velmora.localhost");
  EXPECT_EQ(ready["scripts"].size(), 9u);
}

TEST_F(BridgeHarnessTest, ChannelPreflightReachesTheHandler) {
  const json answer = harness.handle_line(
      {{"id", 7},
       {"type", "channel"},
       {"request", {{"method", "OPTIONS"}, {"url", "http://ipc.localhost/x"}}}});
  ASSERT_EQ(answer["id"], 7);
  ASSERT_EQ(answer["answered"], true) << answer.dump();
  EXPECT_EQ(answer["response"]["status"], 200);
  EXPECT_NE(answer["response"]["headers"].dump().find("Access-Control-Allow-Headers"),
            std::string::npos);
}

TEST_F(BridgeHarnessTest, BodiesTravelAsBase64BothWays) {
  const json answer = harness.handle_line(
      {{"id", 1},
       {"type", "channel"},
       {"request",
        {{"method", "POST"},
         {"url", "http://ipc.localhost/cmd"},
         {"headers", json::array({json::array({"Content-Type", "text/plain"})})},
         {"body", base64_encode("x")}}}});
  ASSERT_EQ(answer["answered"], true) << answer.dump();
  EXPECT_EQ(answer["response"]["status"], 500);
  const auto body = base64_decode(answer["response"]["body"].get<std::string>());
  ASSERT_TRUE(body.ok());
  EXPECT_FALSE(body->empty());
}

TEST_F(BridgeHarnessTest, MalformedPostedMessageGivesOneConsoleError) {
  const json answer = harness.handle_line(
      {{"id", 2}, {"type", "message"}, {"text", "{"}, {"url", "https://velmora.ai/"}});
  ASSERT_EQ(answer["scripts"].size(), 1u) << answer.dump();
  EXPECT_TRUE(answer["scripts"][0].get<std::string>().starts_with("console.error("));
}

TEST_F(BridgeHarnessTest, AssetRequestIsAnsweredWithTheBootPage) {
  const json answer =
      harness.handle_line({{"id", 3},
                           {"type", "asset"},
                           {"request", {{"method", "GET"}, {"url", "http://velmora.localhost/"}}}});
  ASSERT_EQ(answer["answered"], true) << answer.dump();
  EXPECT_EQ(answer["response"]["status"], 200);
  const auto body = base64_decode(answer["response"]["body"].get<std::string>());
  ASSERT_TRUE(body.ok());
  EXPECT_NE(body->find("<html"), std::string::npos);
}

TEST_F(BridgeHarnessTest, LinesThatCannotBeUnderstoodGetAnError) {
  const json cases[] = {
      {{"id", 4}, {"type", "nonsense"}},
      {{"id", 4}, {"type", "channel"}},
      {{"id", 4}, {"type", "channel"}, {"request", {{"body", "***"}}}},
      {{"id", 4}, {"type", "message"}, {"text", 5}},
  };
  for (const auto& line : cases) {
    const json answer = harness.handle_line(line);
    EXPECT_EQ(answer["id"], 4) << line.dump();
    EXPECT_TRUE(answer.contains("error")) << answer.dump();
  }
}

}  // namespace
}  // namespace orvix::tools
