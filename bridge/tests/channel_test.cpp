#include "bridge/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "base/text.h"
#include "bridge/identifiers.h"
#include "bridge/tests/bridge_fixture.h"

namespace orvix::bridge {
namespace {

using testing::BridgeFixture;
using testing::kTestKey;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

const std::string kExpose(kResponseStatusHeader);

HeaderList header_list(const HttpHeaders& headers) {
  HeaderList out;
  for (const auto& h : headers.entries()) out.emplace_back(h.name, h.value);
  return out;
}

// A well-formed request from the remote site, with the URL as the web view
// layer hands it over; cases change one thing at a time.
HttpRequest good_request(std::string url = "ipc://localhost/plugin%3Aopener%7Copen_url") {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.headers = {{"Content-Type", "application/json"},
               {std::string(kCallbackHeader), "1234"},
               {std::string(kErrorHeader), "5678"},
               {std::string(kInvokeKeyHeader), std::string(kTestKey)},
               {"Origin", "https://velmora.ai"}};
  r.body = R"({"url":"https://example.com/"})";
  return r;
}

HeaderList plain_headers() {
  return {{"Content-Type", "text/plain"},
          {"Access-Control-Allow-Origin", "*"},
          {"Access-Control-Expose-Headers", kExpose}};
}

HeaderList json_headers(const char* status) {
  return {{"Content-Type", "application/json"},
          {kExpose, status},
          {"Access-Control-Allow-Origin", "*"},
          {"Access-Control-Expose-Headers", kExpose}};
}

struct Case {
  const char* name;
  std::function<void(HttpRequest&)> change;
  int status;
  HeaderList headers;
  std::string body;
};

void expect_answers(const std::vector<Case>& cases, bool webview_alive = true) {
  for (const auto& c : cases) {
    BridgeFixture f;
    HttpRequest request = good_request();
    c.change(request);
    const auto webview = webview_alive ? std::optional<WebviewRef>(f.webview) : std::nullopt;
    const auto answer = answer_channel_request(f.services, webview, request);
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    EXPECT_EQ(header_list(answer->headers), c.headers) << c.name;
    EXPECT_EQ(answer->body, c.body) << c.name;
    EXPECT_TRUE(f.error_lines.empty()) << c.name;
  }
}

void set(HttpRequest& r, std::string_view name, std::string_view value) {
  r.headers.set(name, value);
}

void drop(HttpRequest& r, std::string_view name) {
  HttpHeaders kept;
  for (const auto& h : r.headers.entries()) {
    if (!iequals_ascii(h.name, name)) kept.append(h.name, h.value);
  }
  r.headers = kept;
}

TEST(RequestChannel, MethodsAndWebview) {
  const HeaderList preflight = {{"Access-Control-Allow-Headers", "*"},
                                {"Access-Control-Allow-Origin", "*"},
                                {"Access-Control-Expose-Headers", kExpose}};
  expect_answers({
      {"OPTIONS preflight", [](HttpRequest& r) { r.method = "OPTIONS"; }, 200, preflight, ""},
      {"GET", [](HttpRequest& r) { r.method = "GET"; }, 405, plain_headers(),
       "only POST and OPTIONS are allowed"},
      {"PUT", [](HttpRequest& r) { r.method = "PUT"; }, 405, plain_headers(),
       "only POST and OPTIONS are allowed"},
      {"lower-case post is not POST", [](HttpRequest& r) { r.method = "post"; }, 405,
       plain_headers(), "only POST and OPTIONS are allowed"},
  });
  expect_answers({{"POST after the web view is gone", [](HttpRequest&) {}, 500, plain_headers(),
                   "failed to acquire webview reference"},
                  {"OPTIONS after the web view is gone",
                   [](HttpRequest& r) { r.method = "OPTIONS"; },
                   200,
                   {{"Access-Control-Allow-Headers", "*"},
                    {"Access-Control-Allow-Origin", "*"},
                    {"Access-Control-Expose-Headers", kExpose}},
                   ""}},
                 /*webview_alive=*/false);
}

TEST(RequestChannel, ParseFailuresInOrder) {
  auto fail = [](const char* name, std::function<void(HttpRequest&)> change, std::string text) {
    return Case{name, std::move(change), 500, plain_headers(), std::move(text)};
  };
  const std::string key(kInvokeKeyHeader), cb(kCallbackHeader), err(kErrorHeader);
  expect_answers({
      fail(
          "unparsable content type", [](HttpRequest& r) { set(r, "Content-Type", "json"); },
          "unknown content type"),
      fail(
          "empty content type", [](HttpRequest& r) { set(r, "Content-Type", ""); },
          "unknown content type"),
      fail(
          "non-ASCII content type", [](HttpRequest& r) { set(r, "content-type", "text/\xC3\xA9"); },
          "unknown content type"),
      fail(
          "missing invoke key", [&](HttpRequest& r) { drop(r, key); },
          "missing Velmora-Invoke-Key header"),
      fail(
          "invoke key not a string", [&](HttpRequest& r) { set(r, key, "k\x80y"); },
          "Velmora invoke key header value must be a string"),
      fail(
          "missing Origin", [](HttpRequest& r) { drop(r, "Origin"); }, "missing Origin header"),
      fail(
          "Origin not a string", [](HttpRequest& r) { set(r, "Origin", "https://\xE4\xB8\xAD"); },
          "Origin header value must be a string"),
      fail(
          "opaque Origin", [](HttpRequest& r) { set(r, "Origin", "null"); },
          "Origin header is not a valid URL"),
      fail(
          "missing callback", [&](HttpRequest& r) { drop(r, cb); },
          "missing Velmora-Callback header"),
      fail(
          "callback not a string", [&](HttpRequest& r) { set(r, cb, "1\x01"); },
          "Velmora callback header value must be a string"),
      fail(
          "callback not numeric", [&](HttpRequest& r) { set(r, cb, "-1"); },
          "Velmora callback header value must be a numeric string"),
      fail(
          "callback above u32", [&](HttpRequest& r) { set(r, cb, "4294967296"); },
          "Velmora callback header value must be a numeric string"),
      fail(
          "missing error", [&](HttpRequest& r) { drop(r, err); }, "missing Velmora-Error header"),
      fail(
          "error not a string", [&](HttpRequest& r) { set(r, err, "\xFF"); },
          "Velmora error header value must be a string"),
      fail(
          "error not numeric", [&](HttpRequest& r) { set(r, err, "1.5"); },
          "Velmora error header value must be a numeric string"),
      fail(
          "content type not implemented",
          [](HttpRequest& r) { set(r, "Content-Type", "text/plain"); },
          "content type text/plain is not implemented"),
      fail(
          "content type written as received",
          [](HttpRequest& r) { set(r, "Content-Type", "Text/Plain;charset=UTF-8"); },
          "content type Text/Plain;charset=UTF-8 is not implemented"),
      fail(
          "malformed JSON body", [](HttpRequest& r) { r.body = "{"; },
          "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
          "parsing object key - unexpected end of input; expected string literal"),
      fail(
          "request URL that is not a URL", [](HttpRequest& r) { r.url = "/greet"; },
          "invalid request URL"),
      // Several faults at once: the earliest step of the chain is reported.
      fail(
          "key and Origin missing",
          [&](HttpRequest& r) {
            drop(r, key);
            drop(r, "Origin");
          },
          "missing Velmora-Invoke-Key header"),
      fail(
          "Origin and callback missing",
          [&](HttpRequest& r) {
            drop(r, "Origin");
            drop(r, cb);
          },
          "missing Origin header"),
      fail(
          "bad content type before bad key",
          [&](HttpRequest& r) {
            set(r, "Content-Type", "?");
            drop(r, key);
          },
          "unknown content type"),
      fail(
          "callback before error",
          [&](HttpRequest& r) {
            drop(r, err);
            set(r, cb, "x");
          },
          "Velmora callback header value must be a numeric string"),
      fail(
          "error header before unimplemented content type",
          [&](HttpRequest& r) {
            drop(r, err);
            set(r, "Content-Type", "text/plain");
          },
          "missing Velmora-Error header"),
      fail(
          "headers before the body",
          [&](HttpRequest& r) {
            drop(r, cb);
            r.body = "{";
          },
          "missing Velmora-Callback header"),
  });
}

TEST(RequestChannel, DispatchedRequests) {
  auto refused = [](const char* name, std::function<void(HttpRequest&)> change, std::string text) {
    return Case{name, std::move(change), 200, json_headers("error"), "\"" + text + "\""};
  };
  expect_answers({
      refused(
          "remote opener request", [](HttpRequest&) {},
          "Command plugin:opener|open_url not allowed by ACL"),
      refused(
          "no content type reads the body as bytes",
          [](HttpRequest& r) { drop(r, "Content-Type"); },
          "Command plugin:opener|open_url not allowed by ACL"),
      refused(
          "JSON with a charset",
          [](HttpRequest& r) { set(r, "Content-Type", "application/json; charset=utf-8"); },
          "Command plugin:opener|open_url not allowed by ACL"),
      refused(
          "header names in any case",
          [](HttpRequest& r) {
            HttpHeaders lower;
            for (const auto& h : r.headers.entries())
              lower.append(ascii_lowercase(h.name), h.value);
            r.headers = lower;
          },
          "Command plugin:opener|open_url not allowed by ACL"),
      refused(
          "local application command",
          [](HttpRequest& r) {
            r.url = "ipc://localhost/greet";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command greet not found"),
      refused(
          "remote application command", [](HttpRequest& r) { r.url = "ipc://localhost/greet"; },
          "Command greet not allowed by ACL"),
      refused(
          "command with invalid UTF-8",
          [](HttpRequest& r) {
            r.url = "ipc://localhost/greet%FF%3F";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command greet\xEF\xBF\xBD? not found"),
      refused(
          "query is not part of the command",
          [](HttpRequest& r) {
            r.url = "ipc://localhost/greet?x=1";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command greet not found"),
      refused(
          "upper-case scheme",
          [](HttpRequest& r) {
            r.url = "HTTP://IPC.LOCALHOST/greet";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command greet not found"),
      refused(
          "backslash after the host",
          [](HttpRequest& r) {
            r.url = "http://ipc.localhost\\greet#x";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command greet not found"),
      refused(
          "no path at all",
          [](HttpRequest& r) {
            r.url = "ipc://localhost?greet";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command  not found"),
      refused(
          "fragment is not part of the command",
          [](HttpRequest& r) {
            r.url = "https://ipc.localhost/greet#x?y";
            set(r, "Origin", "http://velmora.localhost");
          },
          "Command greet not found"),
      refused(
          "channel fetch without id",
          [](HttpRequest& r) {
            r.url = "ipc://localhost/plugin%3Astream%7Cfetch";
            r.body.clear();
          },
          "missing channel id header"),
      refused(
          "channel fetch with id",
          [](HttpRequest& r) {
            r.url = "ipc://localhost/plugin%3Astream%7Cfetch";
            set(r, kChannelIdHeader, "3");
          },
          "data not found"),
      refused(
          "error value escapes a hostile command",
          [](HttpRequest& r) { r.url = "ipc://localhost/x%22%3C%2Fscript%3E"; },
          "Command x\\\"\\u003c/script> not allowed by ACL"),
  });
}

// The handed-over form is read directly; every other form goes to the URL
// parser, and both roads must name the same command.
TEST(RequestChannel, CommandNameOfEachUrlForm) {
  struct UrlCase {
    std::string_view url;
    std::optional<std::string_view> name;  // nothing: "invalid request URL"
  };
  const UrlCase cases[] = {
      {"ipc://localhost/plugin%3Aopener%7Copen_url", "plugin:opener|open_url"},
      {"ipc://localhost/greet?x=1#y", "greet"},
      {"ipc://localhost/greet#x?y", "greet"},
      {"ipc://localhost?greet", ""},
      {"ipc://localhost#greet", ""},
      {"ipc://localhost", ""},
      {"ipc://localhost/", ""},
      {"ipc://localhost//greet", "/greet"},
      {"ipc://localhost/a%2Fb%FF%zz", "a/b\xEF\xBF\xBD%zz"},
      {"ipc://localhost/a\\b", "a\\b"},     // no separator outside http(s)
      {"ipc://localhost/greet ", "greet"},  // the parser trims
      {"ipc://localhost/greet\t", "greet"},
      {"ipc://localhost:8080/greet", "greet"},
      {"ipc://localhost:99999/greet", std::nullopt},
      {"ipc://user@localhost/greet", "greet"},
      {"ipc://localhost.example/greet", "greet"},
      {"ipc://local host/greet", std::nullopt},
      {"ipc://localhost\\greet", std::nullopt},
      {"IPC://localhost/greet", "greet"},
      {" ipc://localhost/greet", "greet"},
      {"http://ipc.localhost/greet", "greet"},  // the page's form
      {"http://ipc.localhost:99999/greet", std::nullopt},
      {"http://ipc.localhost/greet ", "greet"},
      {"/greet", std::nullopt},
      {"", std::nullopt},
  };
  for (const UrlCase& c : cases) {
    const Result<std::string> name = channel_command_name(c.url);
    if (!c.name) {
      EXPECT_FALSE(name.ok()) << c.url << " -> " << (name.ok() ? *name : "");
      if (!name.ok()) {
        EXPECT_EQ(name.error(), "invalid request URL") << c.url;
      }
      continue;
    }
    EXPECT_TRUE(name.ok()) << c.url << ": " << (name.ok() ? "" : name.error());
    if (name.ok()) {
      EXPECT_EQ(*name, *c.name) << c.url;
    }
  }
}

// The request URL is the Origin header's URL as the parser serialises it,
// whether it is built directly (the plain form engines send) or parsed.
TEST(RequestChannel, RequestUrlOfEachOriginForm) {
  struct OriginCase {
    std::string_view origin;
    std::string_view url;  // empty: the parse fails with `error`
    std::string_view error = {};
  };
  const OriginCase cases[] = {
      {"https://velmora.ai", "https://velmora.ai/"},
      {"http://velmora.localhost", "http://velmora.localhost/"},
      {"https://a-b.example.com", "https://a-b.example.com/"},
      {"HTTPS://Velmora.AI", "https://velmora.ai/"},
      {"https://velmora.ai:443", "https://velmora.ai/"},
      {"https://velmora.ai:8443", "https://velmora.ai:8443/"},
      {"https://velmora.ai/", "https://velmora.ai/"},
      {"https://a_b.example", "https://a_b.example/"},
      {"https://user@velmora.ai", "https://velmora.ai/"},
      {"file://", "file:///"},
      {"https://", "", "Origin header is not a valid URL"},
      {"https://velmora.ai:99999", "", "Origin header is not a valid URL"},
      {"https://ve lmora.ai", "", "Origin header is not a valid URL"},
      {"null", "", "Origin header is not a valid URL"},
      {"https://velmora.ai\x01", "", "Origin header value must be a string"},
  };
  for (const OriginCase& c : cases) {
    HttpRequest request = good_request();
    request.headers.set("Origin", c.origin);
    const auto parsed = parse_channel_request(request);
    if (c.url.empty()) {
      EXPECT_FALSE(parsed.ok()) << c.origin;
      if (!parsed.ok()) {
        EXPECT_EQ(parsed.error(), c.error) << c.origin;
      }
      continue;
    }
    EXPECT_TRUE(parsed.ok()) << c.origin << ": " << (parsed.ok() ? "" : parsed.error());
    if (parsed.ok()) {
      EXPECT_EQ(parsed->url, c.url) << c.origin;
    }
  }
}

TEST(RequestChannel, EmptyJsonBodyIsAnEmptyObject) {
  HttpRequest request = good_request();
  request.body.clear();
  const auto parsed = parse_channel_request(request);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(std::get<nlohmann::json>(parsed->body), nlohmann::json::object());
}

TEST(RequestChannel, ParsedFields) {
  HttpRequest request = good_request();
  request.headers.set("Content-Type", "application/octet-stream");
  request.body = std::string("\x00\xFF", 2);
  const auto parsed = parse_channel_request(request);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed->cmd, "plugin:opener|open_url");
  EXPECT_EQ(parsed->callback, 1234u);
  EXPECT_EQ(parsed->error, 5678u);
  EXPECT_EQ(parsed->url, "https://velmora.ai/");
  EXPECT_EQ(parsed->invoke_key, kTestKey);
  EXPECT_EQ(std::get<RawBytes>(parsed->body).bytes, request.body);
  EXPECT_EQ(parsed->headers.get("Origin"), "https://velmora.ai");
}

TEST(RequestChannel, WrongKeyGetsNoAnswerAndOneLine) {
  BridgeFixture f;
  HttpRequest request = good_request();
  request.headers.set(kInvokeKeyHeader, "guessed\tkey");
  int answers = 0;
  handle_channel_request(f.services, f.webview, request, [&](HttpResponse) { ++answers; });
  EXPECT_EQ(answers, 0);
  ASSERT_EQ(f.error_lines.size(), 1u);
  EXPECT_EQ(f.error_lines[0],
            std::string(kInvokeKeyField) + " expected [withheld] but received guessed\\x09key");
}

TEST(RequestChannel, ResponseForEachAnswerKind) {
  struct Kind {
    InvokeResponse answer;
    std::string type, status;
  };
  const Kind kinds[] = {
      {InvokeResponse::json("{\"a\":1}"), "application/json", "ok"},
      {InvokeResponse::raw("\x01\x02"), "application/octet-stream", "ok"},
      {InvokeResponse::error_message("no"), "application/json", "error"},
  };
  for (const auto& k : kinds) {
    const HttpResponse r = channel_response(k.answer);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers.get("Content-Type"), k.type);
    EXPECT_EQ(r.headers.get(kResponseStatusHeader), k.status);
    EXPECT_EQ(r.body, k.answer.data);
  }
}

TEST(RequestChannel, AnswersAnyNumberOfThreadsAtOnce) {
  BridgeFixture f;
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        const auto answer = answer_channel_request(f.services, f.webview, good_request());
        if (answer && answer->headers.get(kResponseStatusHeader) == "error") ++refused;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(refused.load(), 200);
}

}  // namespace
}  // namespace orvix::bridge
