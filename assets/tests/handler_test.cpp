#include "assets/handler.h"

#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <set>
#include <thread>

#include "assets/brotli.h"
#include "assets/tests/brotli_store.h"
#include "assets/tests/handed_over.h"
#include "assets/tests/test_tables.h"
#include "base/latch.h"

namespace orvix::assets {
namespace {

using testing::brotli_store;
using testing::DiagnosticRecorder;
using testing::fallback_notes;
using testing::handed_over_origin;

constexpr std::string_view kServiceOrigin = "https://velmora.ai";

std::string boot_page() {
  return brotli_decompress(*embedded_asset_table().find("/index.html")).value();
}

// Every request is the page's URL as the web view layer hands it over.
HttpRequest get(std::string_view page_url) { return testing::handed_over_get(page_url); }

struct RequestCase {
  std::string url;
  // The path the resolver worked with and the fallbacks it had to take; the
  // last fallback (or the path itself) names the key that answered.
  std::string path;
  std::vector<std::string> fallbacks;
  // The path asked for, not the key that answered, names the type.
  std::string type = "text/html";
};

TEST(ApplicationOriginHandler, AnswersEveryPathWithTheBootPage) {
  const std::vector<std::string> to_root = {"index.html"};
  const RequestCase cases[] = {
      {"http://velmora.localhost", "index.html", {}},
      {"http://velmora.localhost/", "index.html", {}},
      {"http://velmora.localhost/index.html", "index.html", {}},
      {"http://velmora.localhost/index", "index", to_root},
      {"http://velmora.localhost/index/", "index", to_root},
      {"http://velmora.localhost/no/such/page.css",
       "no/such/page.css",
       {"no/such/page.css.html", "no/such/page.css/index.html", "index.html"}},
      {"http://velmora.localhost/?a=1#x", "index.html", {}},
      {"http://velmora.localhost/a%20b", "a b", {"a b.html", "a b/index.html", "index.html"}},
      {"http://velmora.localhost/%zz", "%zz", {"%zz.html", "%zz/index.html", "index.html"}},
      {"http://velmora.localhost/%FF",
       "\xEF\xBF\xBD",
       {"\xEF\xBF\xBD.html", "\xEF\xBF\xBD/index.html", "index.html"}},
      {"http://velmora.localhost/x/../index.html",
       "x/../index.html",
       {"x/../index.html.html", "x/../index.html/index.html", "index.html"}},
      {"http://velmora.localhost/a\\b.html",
       "a\\b.html",
       {"a\\b.html.html", "a\\b.html/index.html", "index.html"}},
      {"http://velmora.localhost/x.svg",
       "x.svg",
       {"x.svg.html", "x.svg/index.html", "index.html"},
       "image/svg+xml"},
      {"http://velmora.localhost/icons/a%20b.svg?v=2#top",
       "icons/a b.svg",
       {"icons/a b.svg.html", "icons/a b.svg/index.html", "index.html"},
       "image/svg+xml"},
      {"https://elsewhere.example/deep/page", "index.html", {}},
      {"https://velmora.localhost/index", "index.html", {}},  // not this web view's scheme
  };
  const std::string page = boot_page();
  const ApplicationOriginHandler handler(std::string(kServiceOrigin), embedded_asset_table(), {},
                                         handed_over_origin());
  for (const RequestCase& c : cases) {
    DiagnosticRecorder recorder;
    const HttpResponse response = handler.handle(get(c.url));
    EXPECT_EQ(response.status, 200) << c.url;
    EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), kServiceOrigin) << c.url;
    EXPECT_EQ(response.headers.get("Content-Type"), c.type) << c.url;
    EXPECT_FALSE(response.headers.contains("Content-Security-Policy")) << c.url;
    EXPECT_EQ(response.headers.size(), 2u) << c.url;
    EXPECT_EQ(response.body, page) << c.url;
    EXPECT_EQ(recorder.seen(), fallback_notes(c.path, c.fallbacks)) << c.url;
  }
}

TEST(ApplicationOriginHandler, AnswersMalformedUrls) {
  const std::string page = boot_page();
  const ApplicationOriginHandler handler("null", embedded_asset_table(), {}, handed_over_origin());
  const std::string origin = "http://velmora.localhost";
  const std::string cases[] = {
      origin + std::string(100000, '/'),
      origin + "/" + std::string(100000, '\\') + "index.html",
      origin + std::string("/a\0b%00c", 8),
      origin + "/%%%%%%%" + "%F0%9F%98",
      origin + "/\xC0\xAF\xED\xA0\x80",
      origin + "/C:/Windows/win.ini",
      origin + "//server/share/x",
      origin + "/../../../../etc/passwd",
      std::string(50000, '%'),
      "",
  };
  for (const std::string& url : cases) {
    const HttpResponse response = handler.handle(get(url));
    EXPECT_EQ(response.status, 200) << url.substr(0, 80);
    EXPECT_EQ(response.body, page) << url.substr(0, 80);
    EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), "null");
  }
}

TEST(ApplicationOriginHandler, AnswersCorruptAssetsWithError500) {
  static const std::string kCorrupt = "\xFF\xFF\xFF\xFF";
  const AssetTable table({{"/index.html", kCorrupt}});
  struct Case {
    std::string url;
    std::string body;
  };
  const Case cases[] = {
      {"http://velmora.localhost/", "asset not found: index.html"},
      {"http://velmora.localhost/no/such%20page", "asset not found: no/such page"},
      {"http://velmora.localhost/x.svg?v=1", "asset not found: x.svg"},
  };
  const ApplicationOriginHandler handler(std::string(kServiceOrigin), table, {},
                                         handed_over_origin());
  for (const Case& c : cases) {
    DiagnosticRecorder recorder;
    const HttpResponse response = handler.handle(get(c.url));
    EXPECT_EQ(response.status, 500) << c.url;
    EXPECT_EQ(response.headers.get("Content-Type"), "text/plain") << c.url;
    EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), kServiceOrigin) << c.url;
    EXPECT_EQ(response.body, c.body) << c.url;
    ASSERT_FALSE(recorder.seen().empty());
    EXPECT_EQ(recorder.seen().back(), (testing::Diagnostic{DiagnosticLevel::kError, c.body}));
  }
}

TEST(ApplicationOriginHandler, ServesTheHttpsOriginWhenAskedTo) {
  const std::string root = brotli_store("<p>root</p>");
  const std::string about = brotli_store("<p>about</p>");
  const AssetTable table({{"/index.html", root}, {"/about.html", about}});
  const ApplicationOriginHandler https("https://app.example", table, {}, handed_over_origin(true));
  const auto page_asks = [&](std::string_view url) {
    return https.handle(testing::handed_over_get(url, true)).body;
  };
  EXPECT_EQ(page_asks("https://velmora.localhost/about"), "<p>about</p>");
  EXPECT_EQ(page_asks("http://velmora.localhost/about"), "<p>root</p>");
  EXPECT_EQ(https.window_origin(), "https://app.example");
}

// As the manifest's security record would hold it when a policy is declared.
struct TestManifestSecurity {
  CspSettings csp;
  const char* name;
  std::string expected_header;  // with {s1} {s2} {t} for the nonces in page order
};

TEST(ApplicationOriginHandler, AddsFreshNoncesForADeclaredPolicy) {
  const std::string page = brotli_store(
      "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>"
      "<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>"
      "<style nonce=\"__VELMORA_STYLE_NONCE__\"></style>");
  const AssetTable table({{"/index.html", page}});
  const TestManifestSecurity cases[] = {
      {{std::string("default-src 'self'; script-src https:"), false},
       "policy text",
       "default-src 'self'; script-src https: 'self' 'nonce-{s1}' 'nonce-{s2}'; "
       "style-src 'self' 'nonce-{t}'"},
      {{CspDirectiveMap{{"style-src", {"'self'"}}}, std::vector<std::string>{"script-src"}},
       "directive map, script-src exempt",
       "style-src 'self' 'nonce-{t}'"},
  };
  const std::regex number_attr("nonce=\"([0-9]+)\"");
  for (const TestManifestSecurity& c : cases) {
    const ApplicationOriginHandler handler(std::string(kServiceOrigin), table, c.csp,
                                           handed_over_origin());
    std::set<std::string> all_nonces;
    for (int round = 0; round < 2; ++round) {
      const HttpResponse response = handler.handle(get("http://velmora.localhost/"));
      ASSERT_EQ(response.status, 200) << c.name;
      std::vector<std::string> nonces;
      for (auto it = std::sregex_iterator(response.body.begin(), response.body.end(), number_attr);
           it != std::sregex_iterator(); ++it) {
        nonces.push_back((*it)[1]);
      }
      std::string expected = c.expected_header;
      const std::vector<std::string> names = nonces.size() == 3
                                                 ? std::vector<std::string>{"{s1}", "{s2}", "{t}"}
                                                 : std::vector<std::string>{"{t}"};
      ASSERT_EQ(nonces.size(), names.size()) << c.name << ": " << response.body;
      for (size_t i = 0; i < names.size(); ++i) {
        expected.replace(expected.find(names[i]), names[i].size(), nonces[i]);
        all_nonces.insert(nonces[i]);
      }
      EXPECT_EQ(response.headers.get("Content-Security-Policy"), expected) << c.name;
    }
    // Fresh numbers on every placeholder and every request.
    EXPECT_EQ(all_nonces.size(), c.expected_header.find("{s1}") != std::string::npos ? 6u : 2u)
        << c.name;
  }
}

TEST(ApplicationOriginHandler, AnswersConcurrentRequestsCorrectly) {
  std::vector<AssetEntry> entries;
  std::vector<std::string> names;
  static std::vector<std::string> stored;  // outlives tasks of this test
  stored.clear();
  for (int i = 0; i < 16; ++i) {
    names.push_back("/page" + std::to_string(i) + ".html");
    stored.push_back(brotli_store("<p>page " + std::to_string(i) + "</p>"));
  }
  for (int i = 0; i < 16; ++i) entries.push_back({names[i], stored[i]});
  const AssetTable table(entries);
  WorkerPool pool(4);
  const ApplicationOriginHandler handler(std::string(kServiceOrigin), table, {},
                                         handed_over_origin());

  constexpr int kRequests = 400;
  std::mutex mutex;
  std::vector<std::pair<int, HttpResponse>> answers;
  Latch answered(kRequests);
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int i = t; i < kRequests; i += 4) {
        const std::string url = "http://velmora.localhost/page" + std::to_string(i % 16);
        handler.handle_async(
            get(url),
            [&, i](HttpResponse response) {
              {
                std::lock_guard lock(mutex);
                answers.emplace_back(i, std::move(response));
              }
              answered.count_down();
            },
            pool);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  answered.wait();
  ASSERT_EQ(answers.size(), static_cast<size_t>(kRequests));
  for (const auto& [i, response] : answers) {
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "<p>page " + std::to_string(i % 16) + "</p>");
    EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), kServiceOrigin);
  }
}

TEST(ApplicationOriginHandler, AnswersEvenWhenDestroyedBeforeTheTaskRuns) {
  WorkerPool pool(1);
  Latch hold(1);
  pool.submit([&] { hold.wait(); });  // keeps the only worker busy
  std::promise<HttpResponse> answer;
  {
    const ApplicationOriginHandler handler("null", embedded_asset_table(), {},
                                           handed_over_origin());
    handler.handle_async(
        get("http://velmora.localhost/"),
        [&](HttpResponse response) { answer.set_value(std::move(response)); }, pool);
  }
  hold.count_down();
  const HttpResponse response = answer.get_future().get();
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), "null");
}

// A nonce source that fails (the system random source) makes the task throw:
// the page still gets an answer, and the worker reports the failure.
TEST(ApplicationOriginHandler, AFailingTaskAnswers500AndIsReported) {
  const std::string page = brotli_store("<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>");
  const AssetTable table({{"/index.html", page}});
  const CspSettings csp{std::string("script-src 'self'"), false};
  const ApplicationOriginHandler handler(
      std::string(kServiceOrigin), table, csp, handed_over_origin(),
      []() -> uint64_t { throw std::runtime_error(kRandomSourceFailed); });
  std::promise<std::string> reported;
  WorkerPool pool(1, [&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.set_value(e.what());
    }
  });
  std::promise<HttpResponse> answer;
  handler.handle_async(
      get("http://velmora.localhost/"),
      [&](HttpResponse response) { answer.set_value(std::move(response)); }, pool);
  const HttpResponse response = answer.get_future().get();
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.body, "the system random source failed");
  EXPECT_EQ(response.headers.get("Content-Type"), "text/plain");
  EXPECT_EQ(response.headers.get("Access-Control-Allow-Origin"), kServiceOrigin);
  EXPECT_EQ(reported.get_future().get(), "the system random source failed");
}

TEST(ApplicationOriginHandler, UsesTheSharedPoolByDefault) {
  const ApplicationOriginHandler handler("null", embedded_asset_table(), {}, handed_over_origin());
  std::promise<std::thread::id> answered_on;
  handler.handle_async(get("http://velmora.localhost/"), [&](HttpResponse response) {
    EXPECT_EQ(response.status, 200);
    answered_on.set_value(std::this_thread::get_id());
  });
  EXPECT_NE(answered_on.get_future().get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace orvix::assets
