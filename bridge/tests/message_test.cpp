#include "bridge/message.h"

#include <gtest/gtest.h>

#include "bridge/dispatch.h"
#include "bridge/identifiers.h"
#include "bridge/tests/bridge_fixture.h"

namespace orvix::bridge {
namespace {

using nlohmann::json;
using testing::BridgeFixture;
using testing::kTestKey;

json good_message() {
  return {{"cmd", "plugin:opener|open_url"},
          {"callback", 11},
          {"error", 22},
          {"payload", {{"url", "https://example.com/"}}},
          {"options", {{"customProtocolIpcBlocked", true}}},
          {std::string(kInvokeKeyField), std::string(kTestKey)}};
}

std::vector<std::string> post(BridgeFixture& f, const std::string& text,
                              std::string_view source = "https://velmora.ai/home") {
  std::vector<std::string> scripts;
  handle_posted_message(f.services, f.webview, text, source,
                        [&](std::string script) { scripts.push_back(std::move(script)); });
  return scripts;
}

std::string refusal_script(uint32_t id, std::string_view text) {
  return "window.__VELMORA__.runCallback(" + std::to_string(id) + ", \"" + std::string(text) +
         "\")";
}

TEST(MessagePath, MalformedMessagesGiveExactlyOneConsoleError) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  auto without = [](const char* field) {
    json m = good_message();
    m.erase(field);
    return m.dump();
  };
  auto with = [](const char* field, json value) {
    json m = good_message();
    m[field] = std::move(value);
    return m.dump();
  };
  auto with_options = [](json options) {
    json m = good_message();
    m["options"] = std::move(options);
    return m.dump();
  };
  const std::string key(kInvokeKeyField);
  const Case cases[] = {
      {"not JSON", "hello",
       "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
       "parsing value - invalid literal; last read: 'h'"},
      {"empty text", "",
       "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
       "parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"not an object", "[1,2]",
       "invalid type for field `message`: expected an object, found array"},
      {"missing cmd", without("cmd"), "missing field `cmd`"},
      {"cmd not a string", with("cmd", 5),
       "invalid type for field `cmd`: expected a string, found number"},
      {"missing callback", without("callback"), "missing field `callback`"},
      {"negative callback", with("callback", -1),
       "invalid type for field `callback`: expected an unsigned 32-bit integer, found number"},
      {"fractional callback", with("callback", 1.5),
       "invalid type for field `callback`: expected an unsigned 32-bit integer, found number"},
      {"callback above u32", with("callback", 4294967296u),
       "invalid type for field `callback`: expected an unsigned 32-bit integer, found number"},
      {"callback as text", with("callback", "11"),
       "invalid type for field `callback`: expected an unsigned 32-bit integer, found string"},
      {"missing error", without("error"), "missing field `error`"},
      {"options not an object", with_options("x"),
       "invalid type for field `options`: expected an object, found string"},
      {"headers not a map", with_options({{"headers", json::array()}}),
       "invalid type for field `headers`: expected a map, found array"},
      {"header value not a string", with_options({{"headers", {{"X-A", 1}}}}),
       "invalid type for field `headers`: expected string values, found number"},
      {"header name with a space", with_options({{"headers", {{"X A", "1"}}}}),
       "invalid header name in field `headers`"},
      {"header value with a line break", with_options({{"headers", {{"X-A", "1\r\nX-B: 2"}}}}),
       "invalid header value in field `headers`"},
      {"blocked flag not a boolean", with_options({{"customProtocolIpcBlocked", "yes"}}),
       "invalid type for field `customProtocolIpcBlocked`: expected a boolean, found string"},
      {"missing invoke key", without(key.c_str()), "missing field `" + key + "`"},
      {"invoke key not a string", with(key.c_str(), nullptr),
       "invalid type for field `" + key + "`: expected a string, found null"},
  };
  for (const auto& c : cases) {
    BridgeFixture f;
    const auto scripts = post(f, c.text);
    ASSERT_EQ(scripts.size(), 1u) << c.name;
    EXPECT_EQ(scripts[0], console_error_script(c.error)) << c.name;
    EXPECT_EQ(scripts[0].rfind("console.error(\"", 0), 0u) << c.name;
    EXPECT_TRUE(f.error_lines.empty()) << c.name;
  }
}

TEST(MessagePath, ConsoleErrorKeepsHostileParserTextInsideItsString) {
  BridgeFixture f;
  const auto scripts = post(f, "\")</script><script>alert(1)//\xFF\xE2\x80\xA8");
  ASSERT_EQ(scripts.size(), 1u);
  const std::string& s = scripts[0];
  ASSERT_TRUE(s.starts_with("console.error(") && s.ends_with(")"));
  const std::string literal = s.substr(14, s.size() - 15);
  EXPECT_TRUE(json::parse(literal).is_string()) << s;
  EXPECT_EQ(s.find('<'), std::string::npos) << s;
  EXPECT_EQ(s.find("\xE2\x80\xA8"), std::string::npos) << s;
}

TEST(MessagePath, DefaultsOfOptionalFields) {
  json m = good_message();
  m.erase("payload");
  m.erase("options");
  auto parsed = parse_posted_message(m.dump());
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_TRUE(parsed->payload.is_null());
  EXPECT_EQ(parsed->headers.size(), 0u);
  EXPECT_FALSE(parsed->custom_protocol_ipc_blocked);

  m["options"] = {{"headers", {{"X-Velmora-Test", "1"}}}};
  m["extra"] = "ignored";
  parsed = parse_posted_message(m.dump());
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed->headers.get("x-velmora-test"), "1");
  EXPECT_FALSE(parsed->custom_protocol_ipc_blocked);
  EXPECT_EQ(parsed->invoke_key, kTestKey);
  EXPECT_EQ(parsed->callback, 11u);
  EXPECT_EQ(parsed->error, 22u);

  m["options"] = nullptr;
  EXPECT_TRUE(parse_posted_message(m.dump()).ok());
}

TEST(MessagePath, DispatchedMessages) {
  struct Case {
    const char* name;
    std::string cmd;
    std::string source;
    json headers;
    std::string script;
  };
  const Case cases[] = {
      {"remote opener request", "plugin:opener|open_url", "https://velmora.ai/home", json::object(),
       refusal_script(22, "Command plugin:opener|open_url not allowed by ACL")},
      {"local application command", "greet", "http://velmora.localhost/index.html", json::object(),
       refusal_script(22, "Command greet not found")},
      {"unparsable sender URL counts as remote", "greet", "not a url", json::object(),
       refusal_script(22, "Command greet not allowed by ACL")},
      {"channel fetch, id from the options' headers",
       "plugin:stream|fetch",
       "https://velmora.ai/",
       {{std::string(kChannelIdHeader), "9"}},
       refusal_script(22, "data not found")},
      {"channel fetch without id", "plugin:stream|fetch", "https://velmora.ai/", json::object(),
       refusal_script(22, "missing channel id header")},
  };
  for (const auto& c : cases) {
    BridgeFixture f;
    json m = good_message();
    m["cmd"] = c.cmd;
    m["options"]["headers"] = c.headers;
    const auto scripts = post(f, m.dump(), c.source);
    ASSERT_EQ(scripts.size(), 1u) << c.name;
    EXPECT_EQ(scripts[0], c.script) << c.name;
  }
}

TEST(MessagePath, WrongKeyAndGoneWebviewGetNoScript) {
  BridgeFixture f;
  json m = good_message();
  m[std::string(kInvokeKeyField)] = "wrong\nkey";
  EXPECT_TRUE(post(f, m.dump()).empty());
  ASSERT_EQ(f.error_lines.size(), 1u);
  EXPECT_EQ(f.error_lines[0], key_mismatch_line("wrong\nkey"));

  std::vector<std::string> scripts;
  handle_posted_message(f.services, std::nullopt, "not even JSON", "https://velmora.ai/",
                        [&](std::string s) { scripts.push_back(s); });
  EXPECT_TRUE(scripts.empty());
}

TEST(RunCallbackScript, SmallValuesAreEmbeddedDirectly) {
  EXPECT_EQ(run_callback_script(5, "{\"a\":1}"), "window.__VELMORA__.runCallback(5, {\"a\":1})");
  EXPECT_EQ(run_callback_script(4294967295u, "null"),
            "window.__VELMORA__.runCallback(4294967295, null)");
  const std::string at_threshold = "[\"" + std::string(kJsonParseThreshold - 4, 'x') + "\"]";
  ASSERT_EQ(at_threshold.size(), kJsonParseThreshold);
  EXPECT_EQ(run_callback_script(1, at_threshold),
            "window.__VELMORA__.runCallback(1, " + at_threshold + ")");
}

TEST(RunCallbackScript, LargeObjectsAndArraysUseJsonParse) {
  const std::string filler(kJsonParseThreshold, 'x');
  struct Case {
    std::string json;
    bool parse_form;
  };
  const Case cases[] = {
      {"[\"" + filler + "\"]", true},
      {"{\"k\":\"" + filler + "\"}", true},
      {"\"" + filler + "\"", false},  // a string is not worth parsing twice
      {" [\"" + filler + "\"]", false},
  };
  for (const auto& c : cases) {
    const std::string script = run_callback_script(3, c.json);
    const std::string head = "window.__VELMORA__.runCallback(3, ";
    ASSERT_TRUE(script.starts_with(head));
    EXPECT_EQ(script.compare(head.size(), 12, "JSON.parse('") == 0, c.parse_form)
        << c.json.substr(0, 8);
  }
}

TEST(RunCallbackScript, JsonParseFormEscapesHostileValues) {
  const json value = {{"text", "'); alert(1); ('\\ \n </script> \xE2\x80\xA8\xE2\x80\xA9"},
                      {"pad", std::string(kJsonParseThreshold, 'p')}};
  const std::string script = run_callback_script(8, value.dump());
  const std::string head = "window.__VELMORA__.runCallback(8, JSON.parse('";
  ASSERT_TRUE(script.starts_with(head)) << script.substr(0, 60);
  ASSERT_TRUE(script.ends_with("'))"));
  const std::string body = script.substr(head.size(), script.size() - head.size() - 3);
  // Every quote inside is escaped, and no raw line terminator or "<" remains.
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\') {
      ++i;
      continue;
    }
    EXPECT_NE(body[i], '\'') << "unescaped quote at " << i;
  }
  EXPECT_EQ(body.find('\n'), std::string::npos);
  EXPECT_EQ(body.find('<'), std::string::npos);
  EXPECT_EQ(body.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_EQ(body.find("\xE2\x80\xA9"), std::string::npos);
}

TEST(RunCallbackScript, JsonParseFormDecision) {
  struct Case {
    size_t json_size;
    char first;
    size_t form_size;
    bool parse_form;
  };
  const Case cases[] = {
      {kJsonParseThreshold, '{', kJsonParseThreshold + 14, false},
      {kJsonParseThreshold + 1, '{', kJsonParseThreshold + 15, true},
      {kJsonParseThreshold + 1, '[', kJsonParseThreshold + 15, true},
      {kJsonParseThreshold + 1, '"', kJsonParseThreshold + 15, false},
      {kJsonParseThreshold + 1, '1', kJsonParseThreshold + 15, false},
      {kMaxJsStringLength - 100, '[', kMaxJsStringLength - 1, true},
      {kMaxJsStringLength - 100, '[', kMaxJsStringLength, false},
      {kMaxJsStringLength, '[', kMaxJsStringLength + 14, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(use_json_parse_form(c.json_size, c.first, c.form_size), c.parse_form)
        << c.json_size << " " << c.first << " " << c.form_size;
  }
}

TEST(ResponseScript, EachAnswerKind) {
  struct Case {
    InvokeResponse answer;
    std::string script;
  };
  const Case cases[] = {
      {InvokeResponse::json("{\"ok\":true}"), "window.__VELMORA__.runCallback(1, {\"ok\":true})"},
      {InvokeResponse::raw(std::string("\x00\xFF", 2)),
       "window.__VELMORA__.runCallback(1, [0,255])"},
      {InvokeResponse::error_message("no </script>"),
       "window.__VELMORA__.runCallback(2, \"no \\u003c/script>\")"},
      {InvokeResponse::json("1); alert(1"),
       "window.__VELMORA__.runCallback(2, \"the command's answer is not valid JSON\")"},
      {InvokeResponse::json(""),
       "window.__VELMORA__.runCallback(2, \"the command's answer is not valid JSON\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(response_script(1, 2, c.answer), c.script);
  }
}

}  // namespace
}  // namespace orvix::bridge
