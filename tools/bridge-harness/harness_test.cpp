/*
 * Drives BridgeHarness only through its public JSON-lines surface: each test builds a harness,
 * feeds lines to handle_line or reads ready_line, and checks the answer line's fields. Request and
 * response bodies are base64 strings inside the JSON, so tests decode them before looking at
 * content. One fixture uses the default Windows form and another the Linux form. Together they pin
 * the origins each form reports, how engine-style URLs are routed to the channel or asset handler,
 * the 400 refusals of the web view layer, and the "error" answer for lines the harness cannot use.
 */
#include "tools/bridge-harness/harness.h"

#include <gtest/gtest.h>

#include "base/base64.h"

namespace orvix::tools {
namespace {

using nlohmann::json;

// Only the invoke key is set, so the form, start URL and scheme choice keep their HarnessSettings
// defaults, which is the Windows form over http.
class BridgeHarnessTest : public testing::Test {
 protected:
  BridgeHarness harness{{.invoke_key = "rJ^8y/3vB.n!Qm-2kZ@p"}};
};

TEST_F(BridgeHarnessTest, ReadyLineCarriesKeyOriginAndScripts) {
  const json ready = harness.ready_line();
  EXPECT_EQ(ready["type"], "ready");
  EXPECT_EQ(ready["invoke_key"], "rJ^8y/3vB.n!Qm-2kZ@p");
  EXPECT_EQ(ready["platform"], "windows");
  EXPECT_EQ(ready["application_origin"], "http://velmora.localhost");
  EXPECT_EQ(ready["channel_origin"], "http://ipc.localhost");
  // Nine scripts are rendered for the page; the Linux fixture expects the same count.
  EXPECT_EQ(ready["scripts"].size(), 9u);
}

// An OPTIONS preflight to the channel is answered by the handler itself with 200 and the CORS
// allow-headers list, not refused by the harness.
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

// The body "x" is sent base64-encoded; the handler answers 500, and its non-empty body must also
// come back as valid base64.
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

// The text "{" is not valid JSON, and it yields exactly one script for the sending page: a
// console.error call.
TEST_F(BridgeHarnessTest, MalformedPostedMessageGivesOneConsoleError) {
  const json answer = harness.handle_line(
      {{"id", 2}, {"type", "message"}, {"text", "{"}, {"url", "https://velmora.ai/"}});
  ASSERT_EQ(answer["scripts"].size(), 1u) << answer.dump();
  EXPECT_TRUE(answer["scripts"][0].get<std::string>().starts_with("console.error("));
}

// The root path of the application origin is answered with a page whose decoded body contains an
// <html tag.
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

// Requests travel as the engine reports them and reach the handlers as the
// web view layer hands them over: matched, rewritten and built by the host's
// own functions, so the path decides the asset's type and a request the host
// cannot build never reaches a handler.
TEST_F(BridgeHarnessTest, RequestsReachTheHandlersInTheHostsForm) {
  struct Case {
    const char* name;
    const char* type;
    const char* method;
    const char* url;
    int status;
    // For rows with status 400 this field holds the web view layer's refusal text, compared with
    // "bad_request" instead of a header.
    const char* content_type;  // or the web view layer's own refusal text
  };
  // The query and fragment do not hide the .svg extension. The unknown .css path still gets 200
  // with text/html. "GE T" is not a valid method token, so either scheme refuses it before any
  // handler.
  const Case cases[] = {
      {"svg path", "asset", "GET", "http://velmora.localhost/x.svg", 200, "image/svg+xml"},
      {"svg path with a query", "asset", "GET", "http://velmora.localhost/a/b.svg?v=1#f", 200,
       "image/svg+xml"},
      {"other path", "asset", "GET", "http://velmora.localhost/no/such.css", 200, "text/html"},
      {"invalid method to the asset scheme", "asset", "GE T", "http://velmora.localhost/", 400,
       "invalid HTTP method"},
      {"invalid method to the channel", "channel", "GE T", "http://ipc.localhost/x", 400,
       "invalid HTTP method"},
      {"GET to the channel", "channel", "GET", "http://ipc.localhost/x", 405, "text/plain"},
  };
  for (const Case& c : cases) {
    const json answer = harness.handle_line(
        {{"id", 5}, {"type", c.type}, {"request", {{"method", c.method}, {"url", c.url}}}});
    ASSERT_EQ(answer["answered"], true) << c.name << ": " << answer.dump();
    EXPECT_EQ(answer["response"]["status"], c.status) << c.name;
    // A 400 answer was built by the harness rather than by a handler, so its response headers are
    // not checked.
    if (c.status == 400) {
      EXPECT_EQ(answer["bad_request"], c.content_type) << c.name;
      continue;
    }
    std::string content_type;
    // The last Content-Type header wins; if none is present the string stays empty and the
    // comparison fails.
    for (const auto& header : answer["response"]["headers"]) {
      if (header[0] == "Content-Type") content_type = header[1];
    }
    EXPECT_EQ(content_type, c.content_type) << c.name;
  }
}

TEST_F(BridgeHarnessTest, UrlsTheWebViewWouldNotRouteToTheSchemeAreRefused) {
  // Each URL belongs to the other scheme, or uses https for the channel, so the harness answers
  // with "error" instead of handing the request over.
  const std::pair<const char*, const char*> cases[] = {
      {"asset", "http://ipc.localhost/x"},
      {"channel", "http://velmora.localhost/"},
      {"channel", "https://ipc.localhost/x"},  // this web view serves its schemes over http
      {"asset", "https://velmora.ai/"},
  };
  for (const auto& [type, url] : cases) {
    const json answer = harness.handle_line(
        {{"id", 6}, {"type", type}, {"request", {{"method", "GET"}, {"url", url}}}});
    EXPECT_EQ(answer["id"], 6) << url;
    EXPECT_TRUE(answer.contains("error")) << type << " " << url << ": " << answer.dump();
  }
}

TEST_F(BridgeHarnessTest, LinesThatCannotBeUnderstoodGetAnError) {
  // The four lines are an unknown type, a channel line without a request, a body "***" that is not
  // base64, and message text that is a number rather than a string.
  const json cases[] = {
      {{"id", 4}, {"type", "nonsense"}},
      {{"id", 4}, {"type", "channel"}},
      {{"id", 4}, {"type", "channel"}, {"request", {{"body", "***"}}}},
      {{"id", 4}, {"type", "message"}, {"text", 5}},
  };
  for (const auto& line : cases) {
    const json answer = harness.handle_line(line);
    // The id is echoed even on an error answer, so the caller can match it to its line.
    EXPECT_EQ(answer["id"], 4) << line.dump();
    EXPECT_TRUE(answer.contains("error")) << answer.dump();
  }
}

// The Linux form: the scripts, origins and routing of the WebKitGTK web view.
class LinuxFormHarnessTest : public testing::Test {
 protected:
  // Only the form and the key change; the start URL and the http scheme choice stay at their
  // defaults.
  BridgeHarness harness{
      {.form = &platform::linux_form(), .invoke_key = "rJ^8y/3vB.n!Qm-2kZ@p"}};

  // Every line sent through this helper carries id 8.
  json request(const char* type, const char* method, const char* url) {
    return harness.handle_line(
        {{"id", 8}, {"type", type}, {"request", {{"method", method}, {"url", url}}}});
  }
};

TEST_F(LinuxFormHarnessTest, ReadyLineCarriesTheLinuxFormsOriginsAndScripts) {
  const json ready = harness.ready_line();
  EXPECT_EQ(ready["type"], "ready");
  EXPECT_EQ(ready["platform"], "linux");
  EXPECT_EQ(ready["application_origin"], "velmora://localhost");
  EXPECT_EQ(ready["channel_origin"], "ipc://localhost");
  ASSERT_EQ(ready["scripts"].size(), 9u);
  // Linux-form scripts post through WebKit's message handler named ipc.
  EXPECT_NE(ready["scripts"][0].get<std::string>().find("window.webkit.messageHandlers.ipc"),
            std::string::npos);
}

TEST_F(LinuxFormHarnessTest, RequestsAreRoutedByTheirOwnScheme) {
  json answer = request("channel", "GET", "ipc://localhost/x");
  ASSERT_EQ(answer["answered"], true) << answer.dump();
  EXPECT_EQ(answer["response"]["status"], 405);
  answer = request("asset", "GET", "velmora://localhost/x.svg");
  ASSERT_EQ(answer["answered"], true) << answer.dump();
  EXPECT_EQ(answer["response"]["status"], 200);
  // The Windows form's URLs reach no handler of this web view.
  EXPECT_TRUE(request("channel", "GET", "http://ipc.localhost/x").contains("error"));
  EXPECT_TRUE(request("asset", "GET", "http://velmora.localhost/").contains("error"));
  EXPECT_TRUE(request("asset", "GET", "ipc://localhost/").contains("error"));
}

// A posted message from the boot page at velmora://localhost is local: an
// application command is not found rather than refused.
TEST_F(LinuxFormHarnessTest, PostedMessageFromTheBootPageIsLocal) {
  // The message carries the matching invoke key, so it gets past the key check and reaches command
  // lookup.
  const std::string text =
      R"({"cmd":"greet","callback":1,"error":2,"payload":{},"__VELMORA_INVOKE_KEY__":"rJ^8y/3vB.n!Qm-2kZ@p"})";
  json answer =
      harness.handle_line({{"id", 9}, {"type", "message"}, {"text", text},
                           {"url", "velmora://localhost/index.html"}});
  ASSERT_EQ(answer["scripts"].size(), 1u) << answer.dump();
  EXPECT_NE(answer["scripts"][0].get<std::string>().find("Command greet not found"),
            std::string::npos);
  // The same text from the Windows form's application origin is not local to this web view, so the
  // permission check refuses it instead.
  answer = harness.handle_line({{"id", 10}, {"type", "message"}, {"text", text},
                                {"url", "http://velmora.localhost/"}});
  ASSERT_EQ(answer["scripts"].size(), 1u) << answer.dump();
  EXPECT_NE(answer["scripts"][0].get<std::string>().find("Command greet not allowed by ACL"),
            std::string::npos);
}

}  // namespace
}  // namespace orvix::tools
