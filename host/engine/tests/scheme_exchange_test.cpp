#include "host/engine/scheme_exchange.h"

#include <gtest/gtest.h>

#include "host/engine/missing_runtime.h"

namespace orvix::host {
namespace {

TEST(SchemeRequest, BuildsValidRequests) {
  RawSchemeRequest raw{"POST",
                       "ipc://localhost/plugin%3Aopener%7Copen_url",
                       {{"Content-Type", "application/json"},
                        {"Velmora-Invoke-Key", "k\tv"},
                        {"X-Utf8", "caf\xC3\xA9"}},
                       std::string("{\"a\":\0}", 8)};
  auto request = build_scheme_request(raw);
  ASSERT_TRUE(request.ok()) << request.error();
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->url, raw.url);
  EXPECT_EQ(request->headers.size(), 3u);
  EXPECT_EQ(request->headers.get("content-type"), "application/json");
  EXPECT_EQ(request->body, raw.body);
}

TEST(SchemeRequest, RejectsInvalidParts) {
  struct Case {
    RawSchemeRequest raw;
    const char* error;
  };
  const Case cases[] = {
      {{"", "u", {}, ""}, "invalid HTTP method"},
      {{"GE T", "u", {}, ""}, "invalid HTTP method"},
      {{"G\xC3\xA9T", "u", {}, ""}, "invalid HTTP method"},
      {{"GET", "u", {{"", "v"}}, ""}, "invalid HTTP header name"},
      {{"GET", "u", {{"Bad Name", "v"}}, ""}, "invalid HTTP header name"},
      {{"GET", "u", {{"X:y", "v"}}, ""}, "invalid HTTP header name"},
      {{"GET", "u", {{"X", "a\r\nInjected: 1"}}, ""}, "failed to parse header value"},
      {{"GET", "u", {{"X", std::string("a\0b", 3)}}, ""}, "failed to parse header value"},
      {{"GET", "u", {{"X", "a\x7F"}}, ""}, "failed to parse header value"},
  };
  for (const auto& c : cases) {
    auto request = build_scheme_request(c.raw);
    ASSERT_FALSE(request.ok()) << c.raw.method;
    EXPECT_EQ(request.error(), c.error);
  }
}

TEST(SchemeResponse, ReasonPhraseIsStandardOrOk) {
  const std::pair<int, const char*> cases[] = {
      {200, "OK"},        {204, "No Content"}, {400, "Bad Request"},
      {403, "Forbidden"}, {404, "Not Found"},  {500, "Internal Server Error"},
      {299, "OK"},        {999, "OK"},         {0, "OK"},
  };
  for (auto [status, phrase] : cases) EXPECT_EQ(reason_phrase(status), phrase) << status;
}

TEST(SchemeResponse, HeaderBlockKeepsOnlyVisibleAsciiValues) {
  HttpHeaders headers{{"Content-Type", "text/plain"},
                      {"Access-Control-Allow-Origin", "https://velmora.ai"},
                      {"X-Tab", "a\tb c"},
                      {"X-Utf8", "caf\xC3\xA9"},
                      {"X-Newline", "a\nb"},
                      {"X-Empty", ""}};
  EXPECT_EQ(header_block(headers),
            "Content-Type: text/plain\nAccess-Control-Allow-Origin: https://velmora.ai\n"
            "X-Tab: a\tb c\nX-Empty: \n");
  EXPECT_EQ(header_block({}), "");
}

TEST(SchemeResponse, EngineResponseAndBadRequest) {
  HttpResponse response{403, {{"Content-Type", "text/plain"}}, "no"};
  auto engine = engine_response(response);
  EXPECT_EQ(engine.status, 403);
  EXPECT_EQ(engine.reason, "Forbidden");
  EXPECT_EQ(engine.headers, "Content-Type: text/plain\n");
  EXPECT_EQ(engine.body, "no");
  auto bad = bad_request("invalid HTTP method");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.reason, "Bad Request");
  EXPECT_EQ(bad.headers, "invalid HTTP method");
  EXPECT_TRUE(bad.body.empty());
}

TEST(MissingRuntime, DialogContentAndErrors) {
  EXPECT_EQ(missing_runtime_content(),
            "Could not find the WebView2 Runtime.\n\n"
            "Make sure it is installed or download it from "
            "<A href=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2/\">"
            "https://developer.microsoft.com/en-us/microsoft-edge/webview2/</A>\n\n"
            "You may have it installed on another user account, but it is not available for this "
            "one.\n");
  EXPECT_EQ(create_webview_error(webview2_error("E_FAIL")),
            "failed to create webview: WebView2 error: E_FAIL");
}

}  // namespace
}  // namespace orvix::host
