// The web view as the application builds it, with the real bridge and
// application origin behind the runtime test double.
#include "host/webview2/app_engine.h"

#include <gtest/gtest.h>

#include "assets/asset_table.h"
#include "dev-runtimes/recording/fake_runtime.h"
#include "host/webview2/tests/test_support.h"
#include "host/win32/native_window_ref.h"
#include "manifest/app_context.h"

namespace orvix::host::webview2 {
namespace {

using testing::find_entry;
using testing::pump_until;

class TestWindow final : public WindowHandle {
 public:
  explicit TestWindow(HWND hwnd) : native_{hwnd} {}
  const NativeWindowRef& native() const override { return native_; }
  const std::string& label() const override { return label_; }
  double scale_factor() const override { return 1.0; }
  Theme theme() const override { return Theme::kLight; }
  void add_event_listener(WindowEventListener listener) override {
    listeners_.push_back(std::move(listener));
  }
  void report_event(WindowEvent event) override { reported.push_back(std::move(event)); }
  void raise(WindowEvent event) {
    for (auto& listener : listeners_) listener(event);
  }
  std::vector<WindowEvent> reported;

 private:
  NativeWindowRef native_;
  std::string label_ = "main";
  std::vector<WindowEventListener> listeners_;
};

class UnusedQueue final : public MainThreadQueue {
 public:
  Status post(std::function<void()>) override { return Error{"not used by the web view"}; }
};

class AppEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    main_ = testing::create_main_window();
    auto context = manifest::build_app_context(assets::embedded_asset_table());
    ASSERT_TRUE(context.ok()) << context.error();
    context_ = std::move(*context);
    window_ = std::make_unique<TestWindow>(main_);
  }
  void TearDown() override {
    webview_.reset();
    DestroyWindow(main_);
  }
  Status create() {
    WebviewRequest request{
        *window_, context_.manifest.app.windows.front(), context_, queue_, invoke_key_, plugins_,
        true};
    auto webview = create_app_webview(request, fake::fake_loader());
    if (!webview) return Error{webview.error()};
    webview_ = std::move(*webview);
    return ok_status();
  }

  HWND main_ = nullptr;
  manifest::AppContext context_;
  std::unique_ptr<TestWindow> window_;
  UnusedQueue queue_;
  std::string invoke_key_ = "0123456789abcdefghij";
  std::vector<std::string> plugins_ = {"opener"};
  std::unique_ptr<Webview> webview_;
};

TEST_F(AppEngineTest, MainWindowStartsAtTheHomePageWithScriptZeroFirst) {
  ASSERT_TRUE(create().ok());
  const auto entries = fake::journal().entries();
  const int first = find_entry(
      entries,
      "WebView.AddScriptToExecuteOnDocumentCreated(Object.defineProperty(window, 'ipc', { value: "
      "Object.freeze({ postMessage: s=> window.chrome.webview.postMessage(s) }) });)");
  ASSERT_GE(first, 0);
  int scripts = 0;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (entries[i].starts_with("WebView.AddScriptToExecuteOnDocumentCreated(")) {
      if (scripts++ == 0) {
        EXPECT_EQ(i, first);
      }
    }
  }
  EXPECT_GT(scripts, 2);
  EXPECT_NE(find_entry(entries, "WebView.Navigate(https://velmora.ai/)"), -1);
  EXPECT_NE(find_entry(entries,
                       "WebView.AddWebResourceRequestedFilterWithRequestSourceKinds(http://ipc.*, "
                       "0, 0xFFFFFFFF)"),
            -1);
}

TEST_F(AppEngineTest, PageLoadsAreReportedAsTheWindowsEvents) {
  ASSERT_TRUE(create().ok());
  const auto entries = fake::journal().entries();
  EXPECT_NE(find_entry(entries, "WebView.add_ContentLoading()"), -1);
  EXPECT_NE(find_entry(entries, "WebView.add_NavigationCompleted()"), -1);
  fake::raise_content_loading();
  fake::raise_navigation_completed();
  ASSERT_EQ(window_->reported.size(), 2u);
  const auto* started = std::get_if<event::PageLoaded>(&window_->reported[0]);
  const auto* finished = std::get_if<event::PageLoaded>(&window_->reported[1]);
  ASSERT_TRUE(started && finished);
  EXPECT_FALSE(started->finished);
  EXPECT_TRUE(finished->finished);
  EXPECT_EQ(started->url, "https://velmora.ai/");
  EXPECT_EQ(finished->url, "https://velmora.ai/");
}

TEST_F(AppEngineTest, OpenerRequestIsRefusedByTheAclWithCorsHeaders) {
  ASSERT_TRUE(create().ok());
  auto outcome =
      fake::raise_resource_request("POST", "http://ipc.localhost/plugin%3Aopener%7Copen_url",
                                   {{"Content-Type", "application/json"},
                                    {"Origin", "https://velmora.ai"},
                                    {"Velmora-Invoke-Key", invoke_key_},
                                    {"Velmora-Callback", "1"},
                                    {"Velmora-Error", "2"}},
                                   "{\"url\":\"https://example.com\"}");
  ASSERT_TRUE(pump_until([&] { return outcome->completed; }));
  EXPECT_EQ(outcome->status, 200);
  EXPECT_NE(outcome->body.find("Command plugin:opener|open_url not allowed by ACL"),
            std::string::npos)
      << outcome->body;
  EXPECT_NE(outcome->headers.find("Access-Control-Allow-Origin: "), std::string::npos)
      << outcome->headers;
  EXPECT_NE(outcome->headers.find("Velmora-Response: error"), std::string::npos)
      << outcome->headers;
}

TEST_F(AppEngineTest, ApplicationOriginAnswersFromAWorkerThroughTheDeferredWorkMessage) {
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("GET", "http://velmora.localhost/index.html",
                                              {{"Accept", "text/html"}}, "");
  EXPECT_TRUE(outcome->deferred);
  EXPECT_FALSE(outcome->completed);  // the worker answers later, not inside the event
  ASSERT_TRUE(pump_until([&] { return outcome->completed; }));
  EXPECT_EQ(outcome->status, 200);
  EXPECT_NE(outcome->headers.find("Content-Type: text/html"), std::string::npos)
      << outcome->headers;
  EXPECT_FALSE(outcome->body.empty());
}

// The handler finds the path in the URL as our scheme routing rewrites it
// ("velmora://localhost/x.svg"), so the type follows the path asked for.
TEST_F(AppEngineTest, ApplicationOriginAnswersThePathThePageAskedFor) {
  ASSERT_TRUE(create().ok());
  struct Case {
    const char* url;
    const char* content_type;
  };
  const Case cases[] = {
      {"http://velmora.localhost/x.svg", "image/svg+xml"},
      {"http://velmora.localhost/icons/logo.svg?v=2#top", "image/svg+xml"},
      {"http://velmora.localhost/no/such/page.css", "text/html"},
  };
  for (const Case& c : cases) {
    auto outcome = fake::raise_resource_request("GET", c.url, {}, "");
    ASSERT_TRUE(pump_until([&] { return outcome->completed; })) << c.url;
    EXPECT_EQ(outcome->status, 200) << c.url;
    EXPECT_NE(outcome->headers.find(std::string("Content-Type: ") + c.content_type + "\n"),
              std::string::npos)
        << c.url << ": " << outcome->headers;
    EXPECT_NE(outcome->headers.find("Access-Control-Allow-Origin: https://velmora.ai\n"),
              std::string::npos)
        << c.url << ": " << outcome->headers;
    EXPECT_EQ(outcome->headers.find("Content-Security-Policy"), std::string::npos) << c.url;
  }
}

TEST_F(AppEngineTest, PostedMessageIsAnsweredByEvaluatingScript) {
  ASSERT_TRUE(create().ok());
  fake::raise_web_message("https://velmora.ai/", std::string("not json"));
  const auto entries = fake::journal().entries();
  bool console_error = false;
  for (const auto& entry : entries) {
    console_error = console_error || entry.starts_with("WebView.ExecuteScript(console.error(");
  }
  EXPECT_TRUE(console_error);
}

TEST_F(AppEngineTest, ThemeChangesReachThePagesAndDropsBecomeWindowEvents) {
  ASSERT_TRUE(create().ok());
  fake::journal().clear();
  window_->raise(event::ThemeChanged{Theme::kDark});
  EXPECT_NE(find_entry(fake::journal().entries(), "Profile.put_PreferredColorScheme(2)"), -1);
  // The engine's window got our drop target; revoking it proves it was there.
  ASSERT_NE(fake::engine_window(), nullptr);
  EXPECT_EQ(RevokeDragDrop(fake::engine_window()), S_OK);
}

}  // namespace
}  // namespace orvix::host::webview2
