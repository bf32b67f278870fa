// The web view mapping against Debian's real Chromium: every behaviour the
// host relies on, end to end through the core's own WebSocket client, the
// DevTools connection and the page object. Pages are served through the web
// view's own resource interception, as the client serves its local origin.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dev-runtimes/chromium/core/tests/support/live_browser.h"
#include "dev-runtimes/chromium/core/tests/support/loopback_server.h"

namespace orvix::chromium::testing {
namespace {

constexpr char kSite[] = "https://velmora.test/";

struct Served {
  std::string type;
  std::string body;
  HttpHeaders extra;
};

// Records what the page tells its shell and serves the fixture site.
struct Recorder : PageListener {
  std::vector<std::string> log;
  std::map<std::string, Served> site;
  std::vector<ResourceRequest> requests;
  std::vector<WebMessage> messages;
  std::vector<NewWindowRequest> windows;
  std::vector<DownloadStarting> downloads;
  std::vector<DownloadProgress> finished;
  std::vector<NavigationCompleted> completed;
  int close_requests = 0;
  std::vector<ScreencastFrame> frames;
  std::vector<std::string> titles;
  std::vector<ScriptDialog> dialogs;
  std::vector<ProcessFailure> failures;
  std::optional<DialogDecision> dialog_answer;
  std::function<bool(const std::string&)> cancel_navigation = [](const std::string&) {
    return false;
  };
  std::function<std::optional<ResourceResponse>(const ResourceRequest&)> answer;
  std::function<bool(const ResourceRequest&)> defer = [](const ResourceRequest&) { return false; };
  bool handle_new_windows = true;
  bool cancel_downloads = false;

  void navigation_starting(const NavigationStarting& e, NavigationDecision& d) override {
    log.push_back("starting " + std::to_string(e.navigation_id) + " " + e.uri +
                  (e.is_redirected ? " redirected" : ""));
    d.cancel = cancel_navigation(e.uri);
  }
  void source_changed(const SourceChanged& e) override {
    log.push_back(std::string("source ") + (e.is_new_document ? "new" : "same"));
  }
  void content_loading(const ContentLoading& e) override {
    log.push_back("loading " + std::to_string(e.navigation_id) + (e.is_error_page ? " error" : ""));
  }
  void navigation_completed(const NavigationCompleted& e) override {
    completed.push_back(e);
    log.push_back("completed " + std::to_string(e.navigation_id) + " " +
                  (e.is_success ? "ok" : "failed") + " " +
                  std::to_string(static_cast<int>(e.web_error_status)) + " " +
                  std::to_string(e.http_status_code));
  }
  void web_message_received(const WebMessage& m) override { messages.push_back(m); }
  void web_resource_requested(const ResourceRequest& r, ResourceDecision& d) override {
    requests.push_back(r);
    if (defer(r)) {
      d.defer = true;
      return;
    }
    if (answer) {
      d.response = answer(r);
      if (d.response) return;
    }
    auto it = site.find(r.uri);
    if (it == site.end()) {
      d.response = ResourceResponse{.status = 404, .reason = "Not Found"};
      return;
    }
    ResourceResponse response{
        .status = 200, .reason = "OK", .headers = it->second.extra, .body = it->second.body};
    response.headers.set("Content-Type", it->second.type);
    d.response = std::move(response);
  }
  void new_window_requested(const NewWindowRequest& r, NewWindowDecision& d) override {
    windows.push_back(r);
    d.handled = handle_new_windows;
  }
  void download_starting(const DownloadStarting& e, DownloadDecision& d) override {
    downloads.push_back(e);
    d.cancel = cancel_downloads;
    d.handled = true;
  }
  void download_progress(const DownloadProgress& p) override {
    if (p.state != DownloadState::kInProgress) finished.push_back(p);
  }
  void window_close_requested() override { ++close_requests; }
  void screencast_frame(const ScreencastFrame& f) override { frames.push_back(f); }
  void document_title_changed(const std::string& title) override { titles.push_back(title); }
  void script_dialog_opening(const ScriptDialog& dialog, DialogDecision& d) override {
    dialogs.push_back(dialog);
    if (dialog_answer) d = *dialog_answer;
  }
  void process_failed(ProcessFailure failure) override { failures.push_back(failure); }

  void serve(const std::string& path, std::string html) {
    site[std::string(kSite) + path] = {"text/html; charset=utf-8", std::move(html), {}};
  }
};

class LivePageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { live_ = new LiveBrowser(); }
  static void TearDownTestSuite() {
    delete live_;
    live_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(live_->failure().empty()) << live_->failure();
    page_ = live_->open_page(recorder_, options_);
    ASSERT_NE(page_, nullptr);
    page_->add_resource_filter({"https://velmora.test/*", ResourceContext::kAll, kSourceAll});
  }
  void TearDown() override {
    if (page_) page_->close();
  }

  // Navigates and waits for the navigation's end.
  void load(const std::string& path) {
    const size_t before = recorder_.completed.size();
    page_->navigate(std::string(kSite) + path);
    ASSERT_TRUE(live_->run_until([&] { return recorder_.completed.size() > before; }))
        << "no NavigationCompleted for " << path;
  }

  std::string eval(const std::string& script) {
    std::optional<Result<std::string>> result;
    page_->execute_script(script, [&](Result<std::string> r) { result = std::move(r); });
    if (!live_->run_until([&] { return result.has_value(); })) return "<no answer>";
    return *result ? **result : "<error " + result->error() + ">";
  }

  // Polls the page until `script` evaluates to `expected`.
  bool eventually(const std::string& script, const std::string& expected) {
    std::string last;
    const bool ok = live_->run_until([&] {
      last = eval(script);
      return last == expected;
    });
    if (!ok) ADD_FAILURE() << script << " is " << last << ", not " << expected;
    return ok;
  }

  static LiveBrowser* live_;
  Recorder recorder_;
  PageOptions options_;
  Page* page_ = nullptr;
};

LiveBrowser* LivePageTest::live_ = nullptr;

TEST_F(LivePageTest, NavigationEventsComeInTheEnginesOrderWithOneId) {
  recorder_.serve("", "<title>home</title><p>home</p>");
  load("");
  ASSERT_GE(recorder_.log.size(), 4u);
  const std::vector<std::string> expected = {"starting 1 https://velmora.test/", "source new",
                                             "loading 1", "completed 1 ok 0 200"};
  std::vector<std::string> tail(recorder_.log.end() - 4, recorder_.log.end());
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(page_->source(), "https://velmora.test/");
}

TEST_F(LivePageTest, CancelledNavigationEndsCancelledAndKeepsThePage) {
  recorder_.serve("", "<a id=go href='/blocked'>go</a>");
  recorder_.serve("blocked", "<p>must not load</p>");
  recorder_.cancel_navigation = [](const std::string& uri) { return uri.ends_with("/blocked"); };
  load("");
  // Cancelled from the host's Navigate and from the page's own link.
  load("blocked");
  EXPECT_EQ(recorder_.log.back(), "completed 2 failed 14 0");
  EXPECT_EQ(page_->source(), "https://velmora.test/");
  const size_t before = recorder_.completed.size();
  eval("document.getElementById('go').click()");
  ASSERT_TRUE(live_->run_until([&] { return recorder_.completed.size() > before; }));
  EXPECT_FALSE(recorder_.completed.back().is_success);
  EXPECT_EQ(recorder_.completed.back().web_error_status, WebErrorStatus::kOperationCanceled);
  EXPECT_EQ(eval("location.href"), "\"https://velmora.test/\"");
  for (const auto& r : recorder_.requests) EXPECT_FALSE(r.uri.ends_with("/blocked")) << r.uri;
}

TEST_F(LivePageTest, UnreachableServerShowsTheErrorPageAndReportsTheStatus) {
  // A loopback port that was just free: the connection is refused.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  page_->navigate(url);
  // The completion of this navigation, not whichever completion comes next:
  // a page that is still settling may end another navigation meanwhile.
  const auto ours = [&]() -> const NavigationCompleted* {
    const auto started =
        std::find_if(recorder_.log.begin(), recorder_.log.end(), [&](const std::string& line) {
          return line.starts_with("starting ") && line.ends_with(" " + url);
        });
    if (started == recorder_.log.end()) return nullptr;
    const uint64_t id = std::stoull(started->substr(9));
    for (const NavigationCompleted& c : recorder_.completed) {
      if (c.navigation_id == id) return &c;
    }
    return nullptr;
  };
  ASSERT_TRUE(live_->run_until([&] { return ours() != nullptr; }))
      << ::testing::PrintToString(recorder_.log);
  const NavigationCompleted& completed = *ours();
  EXPECT_FALSE(completed.is_success);
  EXPECT_EQ(completed.web_error_status, WebErrorStatus::kCannotConnect)
      << ::testing::PrintToString(recorder_.log);
  EXPECT_NE(std::find(recorder_.log.begin(), recorder_.log.end(),
                      "loading " + std::to_string(completed.navigation_id) + " error"),
            recorder_.log.end());
  EXPECT_EQ(page_->source(), url);
}

TEST_F(LivePageTest, HttpErrorStatusIsNoSuccess) {
  load("missing");  // the fixture answers 404
  EXPECT_FALSE(recorder_.completed.back().is_success);
  EXPECT_EQ(recorder_.completed.back().http_status_code, 404);
}

TEST_F(LivePageTest, DocumentScriptsRunInOrderBeforeThePagesOwnAfterTheRuntimesObject) {
  std::vector<std::string> ids;
  for (const char* script :
       {"window.__order = [typeof window.chrome.webview.postMessage]; window.__order.push('a');",
        "window.__order.push('b');"}) {
    page_->add_script_on_document_created(script, [&](Result<std::string> id) {
      ASSERT_TRUE(id.ok()) << id.error();
      ids.push_back(*id);
    });
  }
  ASSERT_TRUE(live_->run_until([&] { return ids.size() == 2; }));
  EXPECT_NE(ids[0], ids[1]);
  recorder_.serve("", "<script>window.__seen = window.__order.slice();</script>");
  load("");
  EXPECT_EQ(eval("window.__seen"), R"(["function","a","b"])");
  page_->remove_script_on_document_created(ids[1]);
  load("");
  EXPECT_EQ(eval("window.__seen"), R"(["function","a"])");
}

TEST_F(LivePageTest, ExecuteScriptGivesTheEnginesJsonText) {
  recorder_.serve("", "<title>T</title>");
  load("");
  const std::pair<const char*, const char*> cases[] = {
      {"1 + 1", "2"},
      {"'a\"b'", R"("a\"b")"},
      {"({a: [1, null, 'x'], b: undefined})", R"({"a":[1,null,"x"]})"},
      {"undefined", "null"},
      {"null", "null"},
      {"true", "true"},
      {"NaN", "null"},
      {"-0", "0"},
      {"1.5e300", "1.5e+300"},
      {"10n", "null"},
      {"(() => 1)", "null"},
      {"Promise.resolve(1)", "{}"},
      {"throw new Error('boom')", "null"},
      {"(() => { const a = {}; a.self = a; return a; })()", "null"},
      {"let x = 3; x * 2", "6"},
      {"document.title", R"("T")"},
      {"'\\u4f60\\u597d'", "\"\xe4\xbd\xa0\xe5\xa5\xbd\""},
      {"new Date(0)", R"("1970-01-01T00:00:00.000Z")"},
  };
  for (const auto& [script, json] : cases) EXPECT_EQ(eval(script), json) << script;
}

TEST_F(LivePageTest, MessagesTravelBothWaysWithTheSendersTrueSource) {
  recorder_.serve("page", R"(<script>
    window.received = [];
    chrome.webview.addEventListener('message', (e) => window.received.push(e.data));
    chrome.webview.postMessage('hello');
    chrome.webview.postMessage({source: 'https://forged.example/', n: 1});
  </script>
  <iframe srcdoc="<script>chrome.webview.postMessage('from a frame')</script>"></iframe>)");
  load("page");
  ASSERT_TRUE(live_->run_until([&] { return recorder_.messages.size() >= 2; }));
  ASSERT_EQ(eval("document.querySelector('iframe').contentWindow.document.readyState"),
            "\"complete\"");
  EXPECT_EQ(recorder_.messages[0].source, "https://velmora.test/page");
  EXPECT_EQ(recorder_.messages[0].text, "hello");
  EXPECT_EQ(recorder_.messages[0].json, "\"hello\"");
  EXPECT_EQ(recorder_.messages[1].source, "https://velmora.test/page");
  EXPECT_EQ(recorder_.messages[1].json, R"({"source":"https://forged.example/","n":1})");
  EXPECT_FALSE(recorder_.messages[1].text.has_value());
  // The binding itself is out of the page's reach.
  EXPECT_EQ(eval("Object.keys(window).filter(k => k.startsWith('__orvix')).length"), "0");
  live_->run_for(std::chrono::milliseconds(300));
  EXPECT_EQ(recorder_.messages.size(), 2u) << "a frame's message reached the web view";

  page_->post_web_message_as_json(R"({"answer":[1,2]})");
  page_->post_web_message_as_string("plain");
  eventually("window.received", R"([{"answer":[1,2]},"plain"])");
}

TEST_F(LivePageTest, InterceptedRequestsIncludingPreflightAndPostBodyReachTheHandler) {
  page_->add_resource_filter({"http://ipc.*", ResourceContext::kAll, kSourceAll});
  recorder_.answer = [](const ResourceRequest& r) -> std::optional<ResourceResponse> {
    if (!r.uri.starts_with("http://ipc.localhost/")) return std::nullopt;
    ResourceResponse response{.status = 200, .reason = "OK"};
    response.headers.set("Access-Control-Allow-Origin", "*");
    response.headers.set("Access-Control-Allow-Headers", "*");
    response.headers.set("Content-Type", "text/plain");
    if (r.method == "POST") response.body = "echo:" + r.body;
    return response;
  };
  recorder_.serve("", R"(<script>
    fetch('http://ipc.localhost/cmd', {method: 'POST', body: '{"a":1}',
          headers: {'Content-Type': 'application/json', 'X-Bridge': 'k'}})
      .then(r => r.text()).then(t => window.answer = t, e => window.answer = 'failed ' + e);
  </script>)");
  load("");
  eventually("window.answer", R"("echo:{\"a\":1}")");
  std::vector<ResourceRequest> channel;
  for (const auto& r : recorder_.requests) {
    if (r.uri == "http://ipc.localhost/cmd") channel.push_back(r);
  }
  ASSERT_EQ(channel.size(), 2u);
  EXPECT_EQ(channel[0].method, "OPTIONS");
  EXPECT_EQ(channel[1].method, "POST");
  EXPECT_EQ(channel[1].body, R"({"a":1})");
  EXPECT_EQ(channel[1].headers.get("X-Bridge"), "k");
  EXPECT_EQ(channel[1].headers.get("Origin"), "https://velmora.test");
  // The Fetch domain cannot tell fetch() from XMLHttpRequest.
  EXPECT_EQ(channel[1].context, ResourceContext::kXmlHttpRequest);
}

TEST_F(LivePageTest, DeferredRequestIsAnsweredLater) {
  std::optional<uint64_t> held;
  recorder_.defer = [&](const ResourceRequest& r) {
    if (!r.uri.ends_with("/later")) return false;
    held = r.id;
    return true;
  };
  recorder_.serve(
      "", "<script>fetch('/later').then(r => r.text()).then(t => window.late = t)</script>");
  load("");
  ASSERT_TRUE(live_->run_until([&] { return held.has_value(); }));
  EXPECT_EQ(eval("typeof window.late"), "\"undefined\"");
  page_->respond(*held, {.status = 200, .reason = "OK", .body = "late answer"});
  eventually("window.late", "\"late answer\"");
}

TEST_F(LivePageTest, NewWindowsAreSwallowedAndNoTargetRemains) {
  LoopbackServer server;
  const auto before = live_->browser().page_targets();
  const size_t closed_before = live_->browser().new_windows_closed();
  recorder_.serve("", "<a id=blank target=_blank href='" + server.url("/link") +
                          "' style='display:block;width:200px;height:100px'>open</a>");
  load("");
  // The opener answers at once (a held new window shares its renderer), and
  // gets a window object back, as the engine gives for a handled window.
  EXPECT_EQ(eval("typeof window.open('" + server.url("/popup") + "')"), "\"object\"");
  EXPECT_EQ(eval("'still answering'"), "\"still answering\"");
  // A real click, as a user gives it: the browser raises its own new window
  // (without an opener, as links to _blank are).
  page_->mouse({.kind = MouseInput::Kind::kMove, .x = 50, .y = 30});
  page_->mouse({.kind = MouseInput::Kind::kDown,
                .x = 50,
                .y = 30,
                .button = MouseButton::kLeft,
                .buttons = kButtonsLeft,
                .click_count = 1});
  page_->mouse({.kind = MouseInput::Kind::kUp,
                .x = 50,
                .y = 30,
                .button = MouseButton::kLeft,
                .click_count = 1});
  ASSERT_TRUE(live_->run_until([&] { return recorder_.windows.size() >= 2; }))
      << recorder_.windows.size() << " new window requests";
  EXPECT_EQ(recorder_.windows[0].uri, server.url("/popup"));
  EXPECT_FALSE(recorder_.windows[0].is_user_initiated);
  EXPECT_EQ(recorder_.windows[1].uri, server.url("/link"));
  EXPECT_TRUE(recorder_.windows[1].is_user_initiated);
  ASSERT_TRUE(live_->run_until([&] {
    return live_->browser().new_windows_closed() == closed_before + 2 &&
           live_->browser().page_targets() == before;
  })) << "a new window's target remained";
  // Give a wrongly opened window the chance to load.
  live_->run_for(std::chrono::milliseconds(500));
  EXPECT_EQ(live_->browser().page_targets(), before);
  EXPECT_TRUE(server.requests().empty()) << server.requests().front();
  EXPECT_EQ(eval("location.href"), "\"https://velmora.test/\"");
  // The page is still painted.
  page_->start_screencast();
  EXPECT_TRUE(live_->run_until([&] { return !recorder_.frames.empty(); }));
  page_->stop_screencast();
}

TEST_F(LivePageTest, NewWindowNotHandledOpensAndLoads) {
  LoopbackServer server;
  recorder_.handle_new_windows = false;
  const auto before = live_->browser().page_targets();
  recorder_.serve("", "<p>x</p>");
  load("");
  EXPECT_EQ(eval("typeof window.open('" + server.url("/popup") + "')"), "\"object\"");
  ASSERT_TRUE(live_->run_until([&] { return !server.requests().empty(); }));
  EXPECT_EQ(server.requests()[0], "GET /popup HTTP/1.1");
  std::vector<std::string> opened;
  for (const auto& t : live_->browser().page_targets()) {
    if (std::find(before.begin(), before.end(), t) == before.end()) opened.push_back(t);
  }
  ASSERT_EQ(opened.size(), 1u);
  live_->browser().connection().send("Target.closeTarget", {{"targetId", opened[0]}});
  EXPECT_TRUE(live_->run_until([&] { return live_->browser().page_targets() == before; }));
}

TEST_F(LivePageTest, DownloadLandsUnderItsProposedName) {
  recorder_.site[std::string(kSite) + "report"] = {
      "text/plain",
      "quarterly figures",
      {{"Content-Disposition", "attachment; filename=\"report.txt\""}}};
  recorder_.serve("", "<a id=d href='/report'>get</a>");
  load("");
  eval("document.getElementById('d').click()");
  ASSERT_TRUE(live_->run_until([&] { return !recorder_.finished.empty(); }));
  ASSERT_EQ(recorder_.downloads.size(), 1u);
  const std::string proposed = live_->download_folder() + "/report.txt";
  EXPECT_EQ(recorder_.downloads[0].uri, std::string(kSite) + "report");
  EXPECT_EQ(recorder_.downloads[0].result_file_path, proposed);
  const DownloadProgress& done = recorder_.finished[0];
  ASSERT_EQ(done.state, DownloadState::kCompleted);
  EXPECT_EQ(done.result_file_path, proposed);
  // What the shell does with a finished download: move it into place.
  std::filesystem::rename(done.staged_path, done.result_file_path);
  std::ifstream in(proposed);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "quarterly figures");
}

TEST_F(LivePageTest, CancelledDownloadWritesNothing) {
  recorder_.cancel_downloads = true;
  recorder_.site[std::string(kSite) + "report"] = {
      "text/plain", "x", {{"Content-Disposition", "attachment; filename=\"no.txt\""}}};
  recorder_.serve("", "<a id=d href='/report'>get</a>");
  load("");
  eval("document.getElementById('d').click()");
  ASSERT_TRUE(live_->run_until([&] { return !recorder_.finished.empty(); }));
  EXPECT_EQ(recorder_.finished[0].state, DownloadState::kInterrupted);
  EXPECT_FALSE(std::filesystem::exists(live_->download_folder() + "/no.txt"));
}

TEST_F(LivePageTest, WindowCloseAsksTheHostAndThePageStays) {
  recorder_.serve("", "<p>x</p>");
  load("");
  eval("window.close()");
  ASSERT_TRUE(live_->run_until([&] { return recorder_.close_requests == 1; }));
  live_->run_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(page_->closed());
  EXPECT_EQ(eval("1"), "1");
}

TEST_F(LivePageTest, PreferredColorSchemeReachesTheMediaQuery) {
  recorder_.serve("", "<p>x</p>");
  load("");
  const std::pair<ColorScheme, const char*> cases[] = {
      {ColorScheme::kDark, "true"}, {ColorScheme::kLight, "false"}, {ColorScheme::kDark, "true"}};
  for (const auto& [scheme, dark] : cases) {
    page_->set_color_scheme(scheme);
    eventually("matchMedia('(prefers-color-scheme: dark)').matches", dark);
  }
}

TEST_F(LivePageTest, BoundsScaleAndZoomGiveTheViewportAndPixelRatio) {
  recorder_.serve("", "<p>x</p>");
  load("");
  struct Case {
    ViewMetrics metrics;
    const char* expected;  // [innerWidth, innerHeight, devicePixelRatio]
  };
  const Case cases[] = {
      {{1280, 860, 1.0, 1.0}, "[1280,860,1]"},
      {{1920, 1290, 1.5, 1.0}, "[1280,860,1.5]"},
      {{1280, 860, 1.0, 2.0}, "[640,430,2]"},
  };
  for (const auto& c : cases) {
    page_->set_metrics(c.metrics);
    eventually("[innerWidth, innerHeight, devicePixelRatio]", c.expected);
  }
}

TEST_F(LivePageTest, ScreencastDeliversImagesUntilStopped) {
  recorder_.serve("", "<body style='background:#c03'>x</body>");
  load("");
  page_->start_screencast({.format = "png"});
  ASSERT_TRUE(live_->run_until([&] { return !recorder_.frames.empty(); }));
  const ScreencastFrame& frame = recorder_.frames[0];
  ASSERT_GE(frame.image.size(), 8u);
  EXPECT_EQ(frame.image.substr(1, 3), "PNG");
  EXPECT_GT(frame.device_width, 0);
  page_->ack_frame(frame.ack_id);
  page_->stop_screencast();
}

TEST_F(LivePageTest, MouseKeysAndImeTextReachThePage) {
  recorder_.serve("", R"(<input id=i style='position:absolute;left:0;top:0;width:300px;height:40px'>
    <script>window.clicks = 0; document.getElementById('i').onclick = () => window.clicks++;</script>)");
  page_->set_metrics({1600, 1000, 2.0, 1.0});  // physical pixels twice the CSS ones
  load("");
  page_->mouse({.kind = MouseInput::Kind::kDown,
                .x = 100,
                .y = 40,
                .button = MouseButton::kLeft,
                .buttons = kButtonsLeft,
                .click_count = 1});
  page_->mouse({.kind = MouseInput::Kind::kUp,
                .x = 100,
                .y = 40,
                .button = MouseButton::kLeft,
                .click_count = 1});
  eventually("window.clicks", "1");
  page_->key({.kind = KeyInput::Kind::kKeyDown,
              .key = "a",
              .code = "KeyA",
              .text = "a",
              .unmodified_text = "a",
              .windows_virtual_key_code = 0x41});
  page_->key({.kind = KeyInput::Kind::kKeyUp,
              .key = "a",
              .code = "KeyA",
              .windows_virtual_key_code = 0x41});
  page_->insert_text("\xe4\xbd\xa0\xe5\xa5\xbd");
  eventually("document.getElementById('i').value", "\"a\xe4\xbd\xa0\xe5\xa5\xbd\"");
}

TEST_F(LivePageTest, SettingsTheBrowserHonours) {
  PageSettings settings;
  settings.user_agent = "VelmoraTest/1";
  page_->apply_settings(settings);
  recorder_.serve("", "<script>window.ran = true</script>");
  load("");
  EXPECT_EQ(eval("navigator.userAgent"), "\"VelmoraTest/1\"");
  settings.script_enabled = false;
  page_->apply_settings(settings);
  load("");
  EXPECT_EQ(eval("typeof window.ran"), "\"undefined\"");
}

TEST_F(LivePageTest, DocumentTitleFollowsThePage) {
  recorder_.serve(
      "", "<title>first</title><script>setTimeout(() => document.title = 'second', 50)</script>");
  load("");
  ASSERT_TRUE(live_->run_until(
      [&] { return !recorder_.titles.empty() && recorder_.titles.back() == "second"; }));
  EXPECT_NE(std::find(recorder_.titles.begin(), recorder_.titles.end(), "first"),
            recorder_.titles.end());
  EXPECT_EQ(page_->title(), "second");
}

TEST_F(LivePageTest, ScriptDialogsAreTheShellsToAnswer) {
  recorder_.serve("", "<p>x</p>");
  load("");
  recorder_.dialog_answer = DialogDecision{.accept = false};
  EXPECT_EQ(eval("confirm('sure?')"), "false");
  recorder_.dialog_answer = DialogDecision{.accept = true, .text = "typed"};
  EXPECT_EQ(eval("prompt('name?', 'default')"), R"("typed")");
  // The default answer lets an alert go by instead of blocking the page.
  recorder_.dialog_answer.reset();
  EXPECT_EQ(eval("alert('hi'); 'after'"), R"("after")");
  ASSERT_EQ(recorder_.dialogs.size(), 3u);
  EXPECT_EQ(recorder_.dialogs[0].kind, "confirm");
  EXPECT_EQ(recorder_.dialogs[0].message, "sure?");
  EXPECT_EQ(recorder_.dialogs[1].default_text, "default");
  EXPECT_EQ(recorder_.dialogs[2].kind, "alert");
}

TEST_F(LivePageTest, WheelScrollsThePage) {
  recorder_.serve("", "<div style='height:5000px'>tall</div>");
  load("");
  page_->wheel({.x = 100, .y = 100, .delta_y = 400});
  ASSERT_TRUE(live_->run_until([&] { return eval("scrollY > 0") == "true"; }));
}

TEST_F(LivePageTest, RendererCrashIsReported) {
  recorder_.serve("", "<p>x</p>");
  load("");
  live_->browser().connection().send("Page.crash", Json::object(), page_->session_id());
  ASSERT_TRUE(live_->run_until([&] { return !recorder_.failures.empty(); }));
  EXPECT_EQ(recorder_.failures[0], ProcessFailure::kRenderProcessExited);
}

TEST_F(LivePageTest, CrossSiteFramesGetTheScriptsAndTheirRequestsAreIntercepted) {
  page_->add_resource_filter({"https://other.test/*", ResourceContext::kAll, kSourceAll});
  std::optional<std::string> id;
  page_->add_script_on_document_created("window.__hostScript = 'ran';",
                                        [&](Result<std::string> r) { id = *r; });
  ASSERT_TRUE(live_->run_until([&] { return id.has_value(); }));
  recorder_.site["https://other.test/frame"] = {"text/html",
                                                R"(<script>
        fetch('/data').then(r => r.text()).then(data => parent.postMessage(JSON.stringify({
          webview: typeof chrome.webview, host: window.__hostScript, data}), '*'));
      </script>)",
                                                {}};
  recorder_.site["https://other.test/data"] = {"text/plain", "intercepted", {}};
  recorder_.serve("", R"(<script>
    window.addEventListener('message', (e) => window.frameSaw = e.data);
  </script><iframe src="https://other.test/frame"></iframe>)");
  load("");
  eventually("window.frameSaw",
             R"("{\"webview\":\"object\",\"host\":\"ran\",\"data\":\"intercepted\"}")");
}

}  // namespace
}  // namespace orvix::chromium::testing
