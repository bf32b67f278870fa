// The wiring of a web view with the program's real context (manifest,
// permission table, embedded boot page), fed what an engine hands over: the
// posted text and the scheme requests in this build's URL form.
#include "host/wiring/web_view_wiring.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "assets/asset_table.h"
#include "bridge/identifiers.h"
#include "host/engine/window_options.h"
#include "manifest/app_context.h"
#include "platform/form.h"

namespace orvix::host {

// This test's windows have no native side.
struct NativeWindowRef {};

namespace {

class RecordingWindow final : public WindowHandle {
 public:
  const NativeWindowRef& native() const override { return native_; }
  const std::string& label() const override { return label_; }
  double scale_factor() const override { return 1.0; }
  Theme theme() const override { return Theme::kLight; }
  void add_event_listener(WindowEventListener) override {}
  void report_event(WindowEvent event) override { reported.push_back(std::move(event)); }

  std::vector<WindowEvent> reported;

 private:
  NativeWindowRef native_;
  std::string label_ = "main";
};

// Holds posted work until the test runs it, as a run loop would later.
class HeldQueue final : public MainThreadQueue {
 public:
  Status post(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(work));
    return ok_status();
  }
  void run_held() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(held_);
    }
    for (auto& w : work) w();
  }
  size_t held() {
    std::lock_guard lock(mutex_);
    return held_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> held_;
};

class RecordingView final : public LiveView {
 public:
  bool present() const override { return present_; }
  void evaluate(const std::string& script) override {
    if (present_) evaluated.push_back(script);
  }
  bool present_ = true;
  std::vector<std::string> evaluated;
};

const std::string kKey = "0123456789abcdefghij";

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = manifest::build_app_context(assets::embedded_asset_table());
    ASSERT_TRUE(context.ok()) << context.error();
    context_ = std::move(*context);
    options_ = web_view_options_from(context_.manifest.app.windows.front());
    auto wiring = wire_web_view(request(), options_, view_);
    ASSERT_TRUE(wiring.ok()) << wiring.error();
    wiring_ = std::move(*wiring);
  }
  WebviewRequest request() {
    return {window_, context_.manifest.app.windows.front(), context_, queue_, kKey, plugins_, true};
  }
  const WiredScheme& scheme(std::string_view name) {
    for (const auto& s : wiring_.schemes) {
      if (s.name == name) return s;
    }
    throw std::runtime_error("no scheme " + std::string(name));
  }
  // The answer of one scheme request, whichever thread gives it.
  HttpResponse ask(std::string_view name, HttpRequest request) {
    auto answer = std::make_shared<std::promise<HttpResponse>>();
    auto future = answer->get_future();
    const Reply reply = scheme(name).handle(std::move(request), [answer](HttpResponse response) {
      answer->set_value(std::move(response));
    });
    EXPECT_EQ(reply, Reply::kComing);
    return future.get();
  }
  static std::string local_url(std::string_view scheme_name, std::string_view path) {
    return platform::scheme_origin(platform::this_build_form(), scheme_name, false) +
           std::string(path);
  }

  manifest::AppContext context_;
  WebViewOptions options_;
  RecordingWindow window_;
  HeldQueue queue_;
  std::vector<std::string> plugins_ = {"opener"};
  std::shared_ptr<RecordingView> view_ = std::make_shared<RecordingView>();
  WebViewWiring wiring_;
};

// What the page's posting script sends for an opener request.
std::string posted_open_url(std::string_view key = kKey) {
  return nlohmann::json{{"cmd", "plugin:opener|open_url"},
                        {"callback", 11},
                        {"error", 22},
                        {"payload", {{"url", "https://example.com/"}}},
                        {"options", nlohmann::json::object()},
                        {std::string(bridge::kInvokeKeyField), std::string(key)}}
      .dump();
}

const std::string kRefusal =
    R"(window.__VELMORA__.runCallback(22, "Command plugin:opener|open_url not allowed by ACL"))";

TEST_F(WiringTest, SchemesAndScriptsInTheOrderTheEngineInstallsThem) {
  ASSERT_EQ(wiring_.schemes.size(), 2u);
  EXPECT_EQ(wiring_.schemes[0].name, "velmora");
  EXPECT_EQ(wiring_.schemes[1].name, "ipc");
  // The posting script goes first and carries this build's way to post.
  EXPECT_NE(wiring_.ipc_script.find(platform::this_build_form().post_message_call),
            std::string::npos);
  EXPECT_FALSE(wiring_.page_scripts.empty());
  EXPECT_TRUE(wiring_.navigation_hooks.empty());
  EXPECT_FALSE(wiring_.on_download);
}

TEST_F(WiringTest, APostedRequestIsAnsweredInTheSendingView) {
  wiring_.on_message("https://velmora.ai/home", posted_open_url());
  EXPECT_EQ(view_->evaluated, std::vector<std::string>{kRefusal});
  EXPECT_EQ(queue_.held(), 0u);
}

TEST_F(WiringTest, MessagesWithoutTheViewOrWithAnotherKeyGetNoAnswer) {
  view_->present_ = false;
  wiring_.on_message("https://velmora.ai/home", posted_open_url());
  view_->present_ = true;
  wiring_.on_message("https://velmora.ai/home", posted_open_url("another key of 20 ch"));
  EXPECT_TRUE(view_->evaluated.empty());
  EXPECT_EQ(queue_.held(), 0u);
}

TEST_F(WiringTest, AnAnswerFromAnotherThreadWaitsForTheMainThread) {
  std::thread worker([&] { wiring_.on_message("https://velmora.ai/home", posted_open_url()); });
  worker.join();
  EXPECT_TRUE(view_->evaluated.empty());
  ASSERT_EQ(queue_.held(), 1u);
  queue_.run_held();
  EXPECT_EQ(view_->evaluated, std::vector<std::string>{kRefusal});

  // An answer that arrives after the window let its view go is dropped.
  std::thread late([&] { wiring_.on_message("https://velmora.ai/home", posted_open_url()); });
  late.join();
  view_->present_ = false;
  queue_.run_held();
  EXPECT_EQ(view_->evaluated.size(), 1u);
}

// What the page's channel script sends for an opener request.
HttpRequest channel_open_url(std::string url, std::string_view key = kKey) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers = {{"Content-Type", "application/json"},
                     {std::string(bridge::kCallbackHeader), "1"},
                     {std::string(bridge::kErrorHeader), "2"},
                     {std::string(bridge::kInvokeKeyHeader), std::string(key)},
                     {"Origin", "https://velmora.ai"}};
  request.body = R"({"url":"https://example.com/"})";
  return request;
}

TEST_F(WiringTest, ChannelRequestsNeedTheView) {
  const HttpRequest request = channel_open_url(local_url("ipc", "/plugin%3Aopener%7Copen_url"));

  const HttpResponse refused = ask("ipc", request);
  // Answered by dispatch: the permission table refuses the remote page.
  EXPECT_EQ(refused.status, 200);
  EXPECT_EQ(refused.headers.get(bridge::kResponseStatusHeader), "error");
  EXPECT_EQ(refused.body, R"("Command plugin:opener|open_url not allowed by ACL")");

  view_->present_ = false;
  const HttpResponse gone = ask("ipc", request);
  EXPECT_EQ(gone.status, 500);
  EXPECT_EQ(gone.body, "failed to acquire webview reference");
}

// The engine holds a channel request open until its responder answers or is
// dropped; with another key nothing may answer it, not even the drop.
TEST_F(WiringTest, ChannelRequestsWithAnotherKeyAreWithheld) {
  bool answered = false;
  const Reply reply = scheme("ipc").handle(
      channel_open_url(local_url("ipc", "/plugin%3Aopener%7Copen_url"), "another key of 20 ch"),
      [&answered](HttpResponse) { answered = true; });
  EXPECT_EQ(reply, Reply::kWithheld);
  EXPECT_FALSE(answered);
}

TEST_F(WiringTest, TheApplicationOriginServesTheBootPage) {
  HttpRequest request;
  request.method = "GET";
  request.url = local_url("velmora", "/index.html");
  const HttpResponse page = ask("velmora", request);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers.get("Content-Type"), "text/html");
  EXPECT_NE(page.body.find("<html"), std::string::npos);
}

TEST_F(WiringTest, DragsAndPageLoadsGoToTheWindow) {
  wiring_.on_drag(event::DragDropped{{"/home/user/a.txt"}, {3, 4}});
  wiring_.on_page_load(PageLoad::kStarted, "https://velmora.ai/");
  wiring_.on_page_load(PageLoad::kFinished, "https://velmora.ai/home");
  ASSERT_EQ(window_.reported.size(), 3u);
  const auto* drop = std::get_if<event::DragDropped>(&window_.reported[0]);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->paths, std::vector<std::string>{"/home/user/a.txt"});
  const auto* started = std::get_if<event::PageLoaded>(&window_.reported[1]);
  const auto* finished = std::get_if<event::PageLoaded>(&window_.reported[2]);
  ASSERT_TRUE(started && finished);
  EXPECT_FALSE(started->finished);
  EXPECT_TRUE(finished->finished);
  EXPECT_EQ(finished->url, "https://velmora.ai/home");
}

}  // namespace
}  // namespace orvix::host
