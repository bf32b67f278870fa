// The web view host driven through the runtime test double: the creation
// sequence, its values and order, and the behaviour of every handler.
#include "host/webview2/web_view.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/fatal.h"
#include "base/text.h"
#include "dev-runtimes/recording/fake_runtime.h"
#include "host/shell/callback_guard.h"
#include "host/webview2/tests/test_support.h"

namespace orvix::host::webview2 {
namespace {

using testing::count_prefix;
using testing::find_entry;
using testing::missing_in_order;
using testing::pump_until;

// Matched word for word against the journal as the first script added on document creation; it
// defines a frozen window.ipc whose postMessage forwards to the engine's web message channel.
constexpr char kIpcScript[] =
    "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
    "window.chrome.webview.postMessage(s) }) });";
// Browser arguments the environment options must carry; a later test also pins their length.
constexpr char kArguments[] =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--autoplay-policy=no-user-gesture-required";

// Each test starts from a reset fake runtime and a fresh 800x600 main window. create() wires the
// web view to the fake loader and to hooks that record what the handlers see.
class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resets with the default configuration; tests that need a different one call reset(config)
    // again before create().
    fake::reset();
    main_ = testing::create_main_window(800, 600);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    // The web view is destroyed before the main window, so its teardown still finds the window it
    // attached to.
    view_.reset();
    DestroyWindow(main_);
  }

  WebViewOptions main_options() {
    WebViewOptions options;
    options.start_url = "https://velmora.ai/";
    return options;
  }

  // Registers two schemes. The first records the label and request, then defers to on_asset_. The
  // ipc scheme always answers 403 at once, from inside the handler.
  WebViewHooks hooks() {
    WebViewHooks h;
    h.ipc_script = kIpcScript;
    h.page_scripts = {"/* marker */", "/* sender */", "/* core */"};
    h.schemes.push_back(
        {"velmora", [this](std::string_view label, HttpRequest request, SchemeResponder respond) {
           seen_label_ = std::string(label);
           seen_request_ = request;
           // When on_asset_ is unset, the responder is destroyed unanswered as the lambda returns.
           if (on_asset_) on_asset_(std::move(request), std::move(respond));
         }});
    h.schemes.push_back(
        {"ipc", [this](std::string_view, HttpRequest request, SchemeResponder respond) {
           seen_request_ = request;
           // respond() returns a Status; answering here means answering on the UI thread, during
           // the event.
           EXPECT_TRUE(respond(HttpResponse{403,
                                            {{"Content-Type", "text/plain"},
                                             {"Access-Control-Allow-Origin", "*"}},
                                            "refused"})
                           .ok());
         }});
    // Each message is recorded as "source text" with a single space between the two parts.
    h.on_message = [this](std::string_view source, std::string_view text) {
      messages_.push_back(std::string(source) + " " + std::string(text));
    };
    h.on_drag = [this](WindowEvent event) { drags_.push_back(std::move(event)); };
    return h;
  }

  // On failure this returns the error text and leaves view_ unchanged; on success it replaces
  // view_, which destroys any previous view.
  Status create(WebViewOptions options, WebViewHooks h, Theme theme = Theme::kLight,
                bool runtime = true) {
    WebViewSetup setup;
    setup.main_window = main_;
    setup.options = std::move(options);
    setup.theme = theme;
    // The identifier becomes the last component of the profile folder, as later tests check.
    setup.identifier = "com.orvix.desktop";
    // false makes creation stop before the loader is called and show the dialog counted by
    // dialogs_shown_.
    setup.runtime_available = runtime;
    setup.loader = fake::fake_loader();
    setup.show_missing_runtime = [this] { ++dialogs_shown_; };
    auto view = WebView::create(std::move(setup), std::move(h));
    if (!view) return Error{view.error()};
    view_ = std::move(*view);
    return ok_status();
  }

  Status create() { return create(main_options(), hooks()); }

  std::vector<std::string> journal() { return fake::journal().entries(); }

  HWND main_ = nullptr;
  std::unique_ptr<WebView> view_;
  std::string seen_label_;
  std::optional<HttpRequest> seen_request_;
  // Decides, per test, what the first scheme's handler does with its responder.
  std::function<void(HttpRequest, SchemeResponder)> on_asset_;
  std::vector<std::string> messages_;
  std::vector<WindowEvent> drags_;
  int dialogs_shown_ = 0;
};

// missing_in_order lets unlisted calls lie between these. The sequence runs from environment to
// controller options, controller, profile, settings, event handlers, scripts and filters, and ends
// with navigation, visibility, focus and bounds.
TEST_F(WebViewTest, CreationRunsInOrder) {
  ASSERT_TRUE(create().ok());
  // The folder comes from the view itself; value_or("?") turns a missing folder into a failed
  // match instead of a crash.
  const std::vector<std::string> expected = {
      "Loader.CreateCoreWebView2EnvironmentWithOptions(null, " +
          view_->profile_folder().value_or("?") + ")",
      "Completed.CreateCoreWebView2EnvironmentWithOptions(0)",
      "Environment10.CreateCoreWebView2ControllerOptions()",
      "ControllerOptions.put_IsInPrivateModeEnabled(0)",
      "Environment10.CreateCoreWebView2ControllerWithOptions(host)",
      "Completed.CreateCoreWebView2Controller(0)",
      "Controller.get_CoreWebView2()",
      "WebView.get_Profile()",
      "Profile.put_PreferredColorScheme(1)",
      "WebView.get_Settings()",
      "WebView.add_WindowCloseRequested()",
      "WebView.add_NavigationStarting()",
      "WebView.add_NewWindowRequested()",
      "WebView.add_DownloadStarting()",
      std::string("WebView.AddScriptToExecuteOnDocumentCreated(") + kIpcScript + ")",
      "WebView.add_WebMessageReceived()",
      "WebView.AddWebResourceRequestedFilterWithRequestSourceKinds(http://velmora.*, 0, "
      "0xFFFFFFFF)",
      "WebView.AddWebResourceRequestedFilterWithRequestSourceKinds(http://ipc.*, 0, 0xFFFFFFFF)",
      "WebView.add_WebResourceRequested()",
      "WebView.AddScriptToExecuteOnDocumentCreated(/* marker */)",
      "WebView.AddScriptToExecuteOnDocumentCreated(/* sender */)",
      "WebView.AddScriptToExecuteOnDocumentCreated(/* core */)",
      "WebView.Navigate(https://velmora.ai/)",
      "Controller.put_IsVisible(1)",
      "Controller.MoveFocus(0)",
      "Controller.put_AllowExternalDrop(0)",
      "Controller.put_Bounds(0,0,800,600)",
  };
  const auto entries = journal();
  EXPECT_EQ(missing_in_order(entries, expected), "");
  // No background colour is declared for the main window.
  EXPECT_EQ(count_prefix(entries, "ControllerOptions.put_DefaultBackgroundColor"), 0);
  EXPECT_EQ(count_prefix(entries, "Controller.put_DefaultBackgroundColor"), 0);
  // This configuration registers no title-changed handler.
  EXPECT_EQ(count_prefix(entries, "WebView.add_DocumentTitleChanged"), 0);
}

TEST_F(WebViewTest, EnvironmentGetsArgumentsLanguageAndOptions) {
  ASSERT_TRUE(create().ok());
  const auto entries = journal();
  EXPECT_NE(
      find_entry(entries, std::string("Options.AdditionalBrowserArguments(") + kArguments + ")"),
      -1);
  // Pins the length, so any change to the flag list also fails here.
  EXPECT_EQ(std::string(kArguments).size(), 105u);
  EXPECT_NE(find_entry(entries, "Options.TargetCompatibleBrowserVersion(143.0.3650.58)"), -1);
  EXPECT_NE(find_entry(entries, "Options.AreBrowserExtensionsEnabled(0)"), -1);
  EXPECT_NE(find_entry(entries, "Options.ScrollBarStyle(0)"), -1);
  wchar_t buffer[32] = {};
  // The expected language follows the machine's default UI language, turned into a locale name.
  LCIDToLocaleName(GetUserDefaultUILanguage(), buffer, 32, LOCALE_ALLOW_NEUTRAL_NAMES);
  EXPECT_NE(find_entry(entries, "Options.Language(" + narrow(buffer) + ")"), -1);
  // The profile folder is the local application data folder plus the
  // identifier, and exists once the web view is there.
  ASSERT_TRUE(view_->profile_folder().has_value());
  EXPECT_TRUE(view_->profile_folder()->ends_with("\\com.orvix.desktop"));
  // The folder must exist on disk once creation has succeeded.
  EXPECT_TRUE(std::filesystem::is_directory(widen(*view_->profile_folder())));
}

TEST_F(WebViewTest, SettingsInOrderWithValues) {
  ASSERT_TRUE(create().ok());
  const std::vector<std::string> expected = {
      "Settings.put_IsStatusBarEnabled(0)",
      "Settings.put_AreDefaultContextMenusEnabled(1)",
      "Settings.put_IsZoomControlEnabled(0)",
      "Settings.put_AreDevToolsEnabled(0)",
      "Settings.put_IsScriptEnabled(1)",
      "Settings.put_IsGeneralAutofillEnabled(1)",
      "Settings.put_IsPinchZoomEnabled(0)",
      "Settings.put_IsSwipeNavigationEnabled(0)",
      "Settings.put_IsNonClientRegionSupportEnabled(1)",
  };
  const auto entries = journal();
  EXPECT_EQ(missing_in_order(entries, expected), "");
  // Exactly nine settings calls: an extra setter fails this count even if the order still matches.
  EXPECT_EQ(count_prefix(entries, "Settings."), 9);
}

// Each script's completion is journaled right after its call, so creation waits for each script id
// before the next step.
TEST_F(WebViewTest, EachScriptIsConfirmedBeforeTheNextStep) {
  ASSERT_TRUE(create().ok());
  const auto entries = journal();
  const int first = find_entry(
      entries, std::string("WebView.AddScriptToExecuteOnDocumentCreated(") + kIpcScript + ")");
  ASSERT_GE(first, 0);
  // Completion ids count up from 1: the ipc script gets 1 and the first page script gets 2.
  EXPECT_EQ(entries[first + 1], "Completed.AddScriptToExecuteOnDocumentCreated(1)");
  EXPECT_EQ(entries[first + 2], "WebView.add_WebMessageReceived()");
  const int marker =
      find_entry(entries, "WebView.AddScriptToExecuteOnDocumentCreated(/* marker */)");
  EXPECT_EQ(entries[marker + 1], "Completed.AddScriptToExecuteOnDocumentCreated(2)");
  // Four scripts: the ipc script plus the three page scripts.
  EXPECT_EQ(count_prefix(entries, "WebView.AddScriptToExecuteOnDocumentCreated("), 4);
}

TEST_F(WebViewTest, ChannelRequestIsRewrittenAndAnswered) {
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request(
      "POST", "http://ipc.localhost/plugin%3Aopener%7Copen_url",
      {{"Content-Type", "application/json"}, {"Velmora-Invoke-Key", "key"}}, "{\"url\":1}");
  ASSERT_TRUE(seen_request_.has_value());
  EXPECT_EQ(seen_request_->url, "ipc://localhost/plugin%3Aopener%7Copen_url");
  EXPECT_EQ(seen_request_->method, "POST");
  // The header was sent with mixed case and is found here by its lower-case name.
  EXPECT_EQ(seen_request_->headers.get("velmora-invoke-key"), "key");
  EXPECT_EQ(seen_request_->body, "{\"url\":1}");
  // Answered on the UI thread: at once, inside the event.
  EXPECT_TRUE(outcome->deferred);
  EXPECT_TRUE(outcome->completed);
  EXPECT_EQ(outcome->status, 403);
  // The reason phrase follows from the status: 403 gives "Forbidden".
  EXPECT_EQ(outcome->reason, "Forbidden");
  // Headers are journaled as "Name: value\n" each, in the order the handler gave them.
  EXPECT_EQ(outcome->headers, "Content-Type: text/plain\nAccess-Control-Allow-Origin: *\n");
  EXPECT_EQ(outcome->body, "refused");
}

TEST_F(WebViewTest, LargeBodyIsReadInFull) {
  ASSERT_TRUE(create().ok());
  std::string body(5000, 'x');
  // Markers at the end of the first 1024 bytes and at the last byte make any lost chunk or lost
  // tail show as a mismatch.
  body[1023] = 'a';
  body[4999] = 'z';
  fake::raise_resource_request("POST", "http://ipc.localhost/x", {}, body);
  ASSERT_TRUE(seen_request_.has_value());
  EXPECT_EQ(seen_request_->body, body);
}

TEST_F(WebViewTest, AnswerFromAWorkerThreadTravelsThroughTheDeferredWorkMessage) {
  std::thread worker;
  std::atomic<bool> answered_on_worker{false};
  on_asset_ = [&](HttpRequest, SchemeResponder respond) {
    // The responder moves into the worker; the worker must be joined before the test's locals go
    // away.
    worker = std::thread([&answered_on_worker, respond = std::move(respond)] {
      answered_on_worker =
          respond(HttpResponse{200, {{"Content-Type", "text/html"}}, "<html></html>"}).ok();
    });
  };
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("GET", "http://velmora.localhost/index.html", {}, "");
  // The label handed to scheme handlers for this view is "main".
  EXPECT_EQ(seen_label_, "main");
  EXPECT_EQ(seen_request_->url, "velmora://localhost/index.html");
  worker.join();
  ASSERT_TRUE(answered_on_worker);
  // The worker only posted; the engine objects are touched on this thread.
  EXPECT_FALSE(outcome->completed);
  ASSERT_TRUE(pump_until([&] { return outcome->completed; }));
  EXPECT_EQ(outcome->status, 200);
  EXPECT_EQ(outcome->reason, "OK");
  EXPECT_EQ(outcome->body, "<html></html>");
  // No engine object may be released on the worker thread.
  EXPECT_EQ(fake::off_thread_releases(), std::vector<std::string>{});
}

// The page closed its window (or the user the client) while a worker was
// still answering: the answer cannot reach the UI thread any more. The
// worker is told so, releases nothing of the engine's, and the request's
// deferral is completed on the UI thread when the web view goes.
TEST_F(WebViewTest, AnAnswerFromAWorkerAfterThePageClosedIsRefusedOnTheWorker) {
  std::optional<SchemeResponder> kept;
  on_asset_ = [&](HttpRequest, SchemeResponder respond) { kept = std::move(respond); };
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("GET", "http://velmora.localhost/", {}, "");
  ASSERT_TRUE(kept.has_value());
  // The close request destroys the host window, so the worker's later post has no target.
  fake::raise_close_requested();
  std::optional<Status> answered;
  std::thread worker([&, respond = std::move(*kept)] {
    answered = respond(HttpResponse{200, {}, "late"});
  });
  worker.join();
  ASSERT_TRUE(answered.has_value());
  ASSERT_FALSE(answered->ok());
  EXPECT_TRUE(answered->error().starts_with("PostMessage failed ; is the messages queue full?"))
      << answered->error();
  EXPECT_EQ(fake::off_thread_releases(), std::vector<std::string>{});
  // Destroying the view completes the deferral that never got its answer.
  view_.reset();
  EXPECT_TRUE(outcome->completed);
  EXPECT_EQ(fake::off_thread_releases(), std::vector<std::string>{});
}

// The answer was posted, but the host window went before its message was
// handled: the posted box is freed with the window, on the UI thread, and
// nothing waits for ever.
TEST_F(WebViewTest, AnAnswerPostedJustBeforeThePageClosedIsFreedWithTheWindow) {
  // Baselines are taken first, because earlier tests may leave objects alive in the fake.
  const int deferrals_before = fake::live_objects("Deferral");
  const int requests_before = fake::live_objects("WebResourceRequestedEventArgs");
  std::optional<SchemeResponder> kept;
  on_asset_ = [&](HttpRequest, SchemeResponder respond) { kept = std::move(respond); };
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("GET", "http://velmora.localhost/", {}, "");
  // The post succeeds because the host window still exists at this point.
  std::thread worker([respond = std::move(*kept)] {
    EXPECT_TRUE(respond(HttpResponse{200, {}, "in time"}).ok());
  });
  worker.join();
  // Closing after the post leaves the posted message queued for a window that is about to go.
  fake::raise_close_requested();
  // Pumps for 200 ms with a condition that never holds, just to run whatever is queued; the result
  // is ignored.
  pump_until([] { return false; }, std::chrono::milliseconds(200));
  view_.reset();
  EXPECT_TRUE(outcome->completed);
  // Counts are back at the baseline: the deferral and the event arguments were released with the
  // window.
  EXPECT_EQ(fake::live_objects("Deferral"), deferrals_before);
  EXPECT_EQ(fake::live_objects("WebResourceRequestedEventArgs"), requests_before);
  EXPECT_EQ(fake::off_thread_releases(), std::vector<std::string>{});
}

// The engine calls the handlers from its own frames: a fatal error in a
// hook must be kept for the run loop, not unwind through them.
TEST_F(WebViewTest, AFatalErrorInAHandlerIsKeptForTheRunLoop) {
  struct Case {
    const char* name;
    std::function<void()> raise;
  };
  WebViewHooks h = hooks();
  // Each hook throws a FatalError whose message is the name of its case, so the kept error shows
  // which path it came from.
  h.on_message = [](std::string_view, std::string_view) { throw FatalError("message hook"); };
  h.navigation_hooks.push_back([](std::string_view) -> bool { throw FatalError("navigation"); });
  h.on_page_load = [](PageLoad, std::string_view) { throw FatalError("page load"); };
  ASSERT_TRUE(create(main_options(), std::move(h)).ok());
  const Case cases[] = {
      {"message hook", [] { fake::raise_web_message("https://velmora.ai/", std::string("x")); }},
      {"navigation", [] { fake::raise_navigation_starting("https://velmora.ai/next"); }},
      {"page load", [] { fake::raise_content_loading(); }},
      {"deferred work",
       [this] {
         // Installs a deferred-work queue on the host window, posts a task that throws, and pumps
         // until an error is kept.
         auto queue = install_deferred_work(view_->host_window());
         ASSERT_TRUE(queue.ok());
         ASSERT_TRUE((*queue)->post([] { throw FatalError("deferred work"); }).ok());
         pump_until([] { return host::has_kept_fatal(); });
       }},
  };
  for (const Case& c : cases) {
    // Raising the event must not throw: the error is caught inside the engine callback and kept.
    EXPECT_NO_THROW(c.raise()) << c.name;
    ASSERT_TRUE(host::has_kept_fatal()) << c.name;
    try {
      // Rethrows the kept error, so its message can be compared with the case name.
      host::rethrow_kept_fatal();
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message(), c.name);
    }
  }
}

// The UI thread reads the body: a page posting without end must not freeze
// the window, so reading stops past the cap and the answer is 413.
TEST_F(WebViewTest, BodiesAreReadUpToTheCapAndLargerOnesAnswered413) {
  ASSERT_TRUE(create().ok());
  struct Case {
    size_t size;
    bool reaches_handler;
  };
  // A body exactly at the cap reaches the handler; one byte more is refused before any handler
  // runs.
  for (const Case c : {Case{kMaxRequestBody, true}, Case{kMaxRequestBody + 1, false}}) {
    seen_request_.reset();
    std::string body(c.size, 'b');
    // The final 'z' proves a body at the cap arrives whole, not cut short.
    body.back() = 'z';
    auto outcome = fake::raise_resource_request("POST", "http://ipc.localhost/x", {}, body);
    ASSERT_EQ(seen_request_.has_value(), c.reaches_handler) << c.size;
    if (c.reaches_handler) {
      EXPECT_EQ(seen_request_->body.size(), c.size);
      EXPECT_EQ(seen_request_->body.back(), 'z');
    } else {
      // A refused body is answered 413 directly, without taking a deferral.
      EXPECT_FALSE(outcome->deferred);
      EXPECT_EQ(outcome->status, 413);
      EXPECT_EQ(outcome->reason, "Payload Too Large");
    }
  }
}

TEST_F(WebViewTest, RequestThatCannotBeBuiltGets400WithoutAHandler) {
  ASSERT_TRUE(create().ok());
  // A header name with a space cannot be built into an HttpRequest, so the request is answered 400
  // without reaching a handler.
  auto outcome =
      fake::raise_resource_request("GET", "http://ipc.localhost/x", {{"Bad Name", "v"}}, "");
  EXPECT_FALSE(seen_request_.has_value());
  EXPECT_FALSE(outcome->deferred);
  EXPECT_EQ(outcome->status, 400);
  EXPECT_EQ(outcome->reason, "Bad Request");
  EXPECT_EQ(outcome->headers, "invalid HTTP header name");
}

// A body stream that fails part way has not ended: the handler never sees
// the bytes read before the failure as the whole body.
TEST_F(WebViewTest, ABodyWhoseStreamFailsIsAnsweredWithAnErrorNotCutShort) {
  fake::FakeConfig config;
  // Makes reads from the request body stream fail.
  config.body_read_result = E_FAIL;
  fake::reset(config);
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("POST", "http://ipc.localhost/x", {}, "partial");
  EXPECT_FALSE(seen_request_.has_value());
  EXPECT_FALSE(outcome->deferred);
  EXPECT_EQ(outcome->status, 400);
  EXPECT_NE(outcome->headers.find("the request body could not be read: "), std::string::npos)
      << outcome->headers;
}

// A handler that lets its responder go without answering, on the UI thread
// or on a worker, does not leave the page's fetch pending: the request is
// answered with an error on the UI thread.
TEST_F(WebViewTest, ARequestWhoseResponderIsDroppedIsAnsweredWithAnError) {
  struct Case {
    const char* name;
    bool on_worker;
  };
  // Covers both places the responder can be destroyed: at the end of the handler on the UI thread,
  // or in a worker that exits at once.
  for (const Case c : {Case{"UI thread", false}, Case{"worker", true}}) {
    std::thread worker;
    on_asset_ = [&](HttpRequest, SchemeResponder respond) {
      if (c.on_worker) worker = std::thread([respond = std::move(respond)] {});
    };
    ASSERT_TRUE(create().ok());
    auto outcome = fake::raise_resource_request("GET", "http://velmora.localhost/", {}, "");
    if (worker.joinable()) worker.join();
    // Both cases pump, because the error answer may need messages to run before the request
    // completes.
    ASSERT_TRUE(pump_until([&] { return outcome->completed; })) << c.name;
    EXPECT_EQ(outcome->status, 500) << c.name;
    // Compared with dropped_request_answer(), so the test follows that answer's text.
    EXPECT_EQ(outcome->body, dropped_request_answer().body) << c.name;
    EXPECT_EQ(fake::off_thread_releases(), std::vector<std::string>{}) << c.name;
    // Cleared each round so the next create() starts without a live view.
    view_.reset();
  }
}

// A withheld request stays open, and its deferral is completed when the web
// view goes.
TEST_F(WebViewTest, AWithheldRequestWaitsForTheWebViewToGo) {
  // withhold() keeps the request open with no answer.
  on_asset_ = [&](HttpRequest, SchemeResponder respond) { respond.withhold(); };
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("GET", "http://velmora.localhost/", {}, "");
  pump_until([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_FALSE(outcome->completed);
  view_.reset();
  EXPECT_TRUE(outcome->completed);
  // The deferral is completed, but no response was ever set.
  EXPECT_FALSE(outcome->has_response);
}

TEST_F(WebViewTest, RequestsOutsideOurSchemesAreLeftToTheEngine) {
  ASSERT_TRUE(create().ok());
  // An https URL is not one of the handled schemes: no handler runs and no response is set.
  auto outcome = fake::raise_resource_request("GET", "https://velmora.ai/app.js", {}, "");
  EXPECT_FALSE(seen_request_.has_value());
  EXPECT_FALSE(outcome->has_response);
}

TEST_F(WebViewTest, RefusedResponseFallsBackTo400) {
  fake::FakeConfig config;
  // The fake refuses to create responses, so the host falls back to a 400 answer carrying the
  // HRESULT in hexadecimal.
  config.refuse_responses = true;
  fake::reset(config);
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_resource_request("GET", "http://ipc.localhost/x", {}, "");
  EXPECT_TRUE(outcome->completed);
  EXPECT_EQ(outcome->status, 400);
  EXPECT_EQ(outcome->reason, "Bad Request");
  EXPECT_NE(outcome->headers.find("0x80070057"), std::string::npos) << outcome->headers;
}

TEST_F(WebViewTest, NewWindowRequestIsSwallowed) {
  ASSERT_TRUE(create().ok());
  // true means the request was handled, so no popup is created; the only navigation is the one
  // made at start-up.
  EXPECT_TRUE(fake::raise_new_window("https://velmora.ai/popup"));
  // Nothing else happens: no navigation of the current page.
  EXPECT_EQ(count_prefix(journal(), "WebView.Navigate("), 1);
}

TEST_F(WebViewTest, DownloadIsHandledWithItsPathUnchanged) {
  ASSERT_TRUE(create().ok());
  auto outcome = fake::raise_download("https://velmora.ai/f.zip", "C:\\Users\\u\\Downloads\\f.zip");
  EXPECT_TRUE(outcome.handled);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.path, "C:\\Users\\u\\Downloads\\f.zip");
}

TEST_F(WebViewTest, NavigationHooksDecideCancel) {
  WebViewHooks h = hooks();
  // The hook returns true to allow a URL, and raise_navigation_starting returns whether it was
  // cancelled: https is allowed (false) and file: is cancelled (true).
  h.navigation_hooks.push_back([](std::string_view url) { return !url.starts_with("file:"); });
  ASSERT_TRUE(create(main_options(), std::move(h)).ok());
  EXPECT_FALSE(fake::raise_navigation_starting("https://velmora.ai/next"));
  EXPECT_TRUE(fake::raise_navigation_starting("file:///C:/x"));
}

TEST_F(WebViewTest, TextMessagesReachTheBridgeOthersAreDropped) {
  ASSERT_TRUE(create().ok());
  fake::raise_web_message("https://velmora.ai/", std::string("{\"cmd\":\"x\"}"));
  // A message without text (nullopt) is dropped before it reaches the hook.
  fake::raise_web_message("https://velmora.ai/", std::nullopt);
  EXPECT_EQ(messages_, (std::vector<std::string>{"https://velmora.ai/ {\"cmd\":\"x\"}"}));
}

TEST_F(WebViewTest, PageLoadHookReportsStartAndFinishWithTheSource) {
  std::vector<std::string> loads;
  WebViewHooks h = hooks();
  h.on_page_load = [&](PageLoad load, std::string_view url) {
    loads.push_back((load == PageLoad::kStarted ? "started " : "finished ") + std::string(url));
  };
  ASSERT_TRUE(create(main_options(), std::move(h)).ok());
  fake::raise_content_loading();
  // Content loading maps to kStarted and navigation completed maps to kFinished, each with the
  // page's current source.
  fake::raise_navigation_completed();
  EXPECT_EQ(loads, (std::vector<std::string>{"started https://velmora.ai/",
                                             "finished https://velmora.ai/"}));
}

TEST_F(WebViewTest, CloseRequestRemovesThePageButNotTheWindow) {
  ASSERT_TRUE(create().ok());
  const HWND host = view_->host_window();
  ASSERT_TRUE(IsWindow(host));
  fake::raise_close_requested();
  // The host window goes, but the main window stays open.
  EXPECT_FALSE(IsWindow(host));
  EXPECT_TRUE(IsWindow(main_));
}

TEST_F(WebViewTest, MainWindowMessagesReachTheController) {
  ASSERT_TRUE(create().ok());
  // Cleared so only calls caused by the messages below are counted.
  fake::journal().clear();
  // The resize sends a real WM_SIZE with the new client size, which produces the one put_Bounds
  // expected.
  SetWindowPos(main_, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(main_, &client);
  // A minimised WM_SIZE with a zero size must not update the bounds.
  SendMessageW(main_, WM_SIZE, SIZE_MINIMIZED, 0);
  SendMessageW(main_, WM_MOVE, 0, 0);
  SendMessageW(main_, WM_ENTERSIZEMOVE, 0, 0);
  const auto entries = journal();
  EXPECT_NE(find_entry(entries, "Controller.put_Bounds(0,0," + std::to_string(client.right) + "," +
                                    std::to_string(client.bottom) + ")"),
            -1);
  EXPECT_EQ(count_prefix(entries, "Controller.put_Bounds"), 1);  // not for the minimised size
  EXPECT_NE(find_entry(entries, "Controller.NotifyParentWindowPositionChanged()"), -1);
  EXPECT_NE(find_entry(entries, "Controller.MoveFocus(0)"), -1);
  // The host window is resized as a separate step, so the test pumps until its client area matches
  // the main window's.
  ASSERT_TRUE(pump_until([&] {
    RECT host{};
    GetClientRect(view_->host_window(), &host);
    return host.right == client.right && host.bottom == client.bottom;
  }));
}

TEST_F(WebViewTest, FocusGivenToTheHostEndsInTheEnginesWindow) {
  ASSERT_TRUE(create().ok());
  SetForegroundWindow(main_);
  SetFocus(view_->host_window());
  // Focus given to the host window is passed on to the engine's own window.
  EXPECT_EQ(GetFocus(), fake::engine_window());
}

TEST_F(WebViewTest, TeardownClosesTheControllerAndReleasesTheSubclass) {
  ASSERT_TRUE(create().ok());
  view_.reset();
  EXPECT_NE(find_entry(journal(), "Controller.Close()"), -1);
  fake::journal().clear();
  // After teardown, main-window messages no longer reach the controller, which shows the subclass
  // was removed.
  SendMessageW(main_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(count_prefix(journal(), "Controller."), 0);
}

TEST_F(WebViewTest, ColourSchemeFollowsTheTheme) {
  ASSERT_TRUE(create(main_options(), hooks(), Theme::kDark).ok());
  // Theme::kDark journals as colour scheme 2, and kLight as 1.
  EXPECT_NE(find_entry(journal(), "Profile.put_PreferredColorScheme(2)"), -1);
  fake::journal().clear();
  ASSERT_TRUE(view_->set_color_scheme(Theme::kLight).ok());
  EXPECT_NE(find_entry(journal(), "Profile.put_PreferredColorScheme(1)"), -1);
}

TEST_F(WebViewTest, EvaluatedScriptResultArrivesLater) {
  ASSERT_TRUE(create().ok());
  fake::set_script_result("42");
  std::optional<std::string> result;
  ASSERT_TRUE(view_->evaluate_script("6*7", [&](std::string json) { result = json; }).ok());
  // The callback is not called inside evaluate_script; the result only arrives once messages are
  // pumped.
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(pump_until([&] { return result.has_value(); }));
  EXPECT_EQ(*result, "42");
  EXPECT_NE(find_entry(journal(), "WebView.ExecuteScript(6*7)"), -1);
}

// Without Environment10 there are no controller options and the plain controller call is used.
// WebView version 12 skips the profile and the source-kind filters, settings version 1 leaves 5
// setters, and no controller4 skips external drop. Navigation still happens.
TEST_F(WebViewTest, OlderRuntimeSkipsOptionalInterfaces) {
  fake::FakeConfig config;
  config.environment10 = false;
  config.webview_version = 12;  // no _13 (profile) and no _22 (source kinds)
  config.settings_version = 1;
  config.controller4 = false;
  fake::reset(config);
  ASSERT_TRUE(create().ok());
  const auto entries = journal();
  EXPECT_NE(find_entry(entries, "Environment.CreateCoreWebView2Controller(host)"), -1);
  EXPECT_EQ(count_prefix(entries, "Environment10."), 0);
  EXPECT_EQ(count_prefix(entries, "ControllerOptions."), 0);
  EXPECT_EQ(count_prefix(entries, "WebView.get_Profile"), 0);
  EXPECT_NE(find_entry(entries, "WebView.AddWebResourceRequestedFilter(http://ipc.*, 0)"), -1);
  EXPECT_EQ(count_prefix(entries, "Settings."), 5);
  EXPECT_EQ(count_prefix(entries, "Controller.put_AllowExternalDrop"), 0);
  EXPECT_NE(find_entry(entries, "WebView.Navigate(https://velmora.ai/)"), -1);
}

TEST_F(WebViewTest, DeclaredBackgroundAndInPrivateReachTheEngine) {
  WebViewOptions options = main_options();
  options.incognito = true;
  options.background_color = Rgba{1, 2, 3, 255};
  ASSERT_TRUE(create(options, hooks()).ok());
  const auto entries = journal();
  // Rgba{1,2,3,255} is journaled with alpha first, as (255,1,2,3), and is set on both the
  // controller options and the controller.
  EXPECT_NE(find_entry(entries, "ControllerOptions.put_DefaultBackgroundColor(255,1,2,3)"), -1);
  EXPECT_NE(find_entry(entries, "ControllerOptions.put_IsInPrivateModeEnabled(1)"), -1);
  EXPECT_NE(find_entry(entries, "Controller.put_DefaultBackgroundColor(255,1,2,3)"), -1);
}

TEST_F(WebViewTest, WithoutDownloadInterfaceCreationFails) {
  fake::FakeConfig config;
  // Version 3 lacks the interface download handling needs, so creation fails before any
  // navigation.
  config.webview_version = 3;
  fake::reset(config);
  auto created = create();
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.error().starts_with("failed to create webview: WebView2 error: "))
      << created.error();
  EXPECT_EQ(count_prefix(journal(), "WebView.Navigate"), 0);
}

struct FailureCase {
  const char* name;
  fake::FakeConfig config;
  const char* code;
};

TEST_F(WebViewTest, EngineFailuresFailTheCreation) {
  fake::FakeConfig environment_fails;
  environment_fails.environment_result = E_ACCESSDENIED;
  fake::FakeConfig controller_fails;
  controller_fails.controller_result = E_FAIL;
  fake::FakeConfig setter_fails;
  setter_fails.failing_call = "put_IsScriptEnabled";
  fake::FakeConfig script_fails;
  script_fails.failing_call = "AddScriptToExecuteOnDocumentCreated";
  // Each expected code is the hexadecimal form of the configured HRESULT: E_ACCESSDENIED gives
  // 0x80070005 and E_FAIL gives 0x80004005.
  const FailureCase cases[] = {
      {"environment", environment_fails, "0x80070005"},
      {"controller", controller_fails, "0x80004005"},
      {"setter", setter_fails, "0x80004005"},
      {"script", script_fails, "0x80004005"},
  };
  for (const auto& c : cases) {
    fake::reset(c.config);
    view_.reset();
    auto created = create();
    ASSERT_FALSE(created.ok()) << c.name;
    EXPECT_TRUE(created.error().starts_with("failed to create webview: WebView2 error: "))
        << created.error();
    EXPECT_NE(created.error().find(c.code), std::string::npos) << created.error();
  }
}

TEST_F(WebViewTest, QuitWhileWaitingFailsTheCreationAndKeepsTheQuit) {
  fake::FakeConfig config;
  // The environment never completes, so creation blocks waiting for it until the quit posted below
  // reaches that wait.
  config.environment_completes = false;
  fake::reset(config);
  PostQuitMessage(7);
  auto created = create();
  ASSERT_FALSE(created.ok());
  EXPECT_NE(created.error().find("0x80004004"), std::string::npos) << created.error();
  // The run loop still gets to see the quit.
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // The quit is posted again for the run loop, with its exit code 7 kept.
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WebViewTest, MissingRuntimeShowsTheDialogAfterTheProfileFolder) {
  auto created = create(main_options(), hooks(), Theme::kLight, /*runtime=*/false);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), "Could not find the webview runtime, make sure it is installed");
  EXPECT_EQ(dialogs_shown_, 1);
  // No loader call is made, yet the profile folder is still created before the dialog.
  EXPECT_EQ(count_prefix(journal(), "Loader."), 0);
  PWSTR local = nullptr;
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local), S_OK);
  EXPECT_TRUE(std::filesystem::is_directory(std::wstring(local) + L"\\com.orvix.desktop"));
  CoTaskMemFree(local);
}

TEST_F(WebViewTest, InvalidProxyFailsBeforeTheEngineStarts) {
  WebViewOptions options = main_options();
  // An ftp proxy URL is rejected before the engine starts, with plain text and no engine prefix.
  options.proxy_url = "ftp://proxy:21";
  auto created = create(options, hooks());
  ASSERT_FALSE(created.ok());
  // Not an engine failure: the text stands as it is, without the engine's
  // prefixes.
  EXPECT_EQ(created.error(), "Invalid proxy url");
}

}  // namespace
}  // namespace orvix::host::webview2
