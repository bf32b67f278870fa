// The application object and its start-up order over a platform shell that
// records what it is asked, with the shipped context: what the real shells
// see, without a display.
#include "app/application.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/fatal.h"
#include "host/shell/platform_shell.h"

namespace orvix::host {

// This test is the program's only platform.
struct NativeWindowRef {};

namespace {

struct ProcessEnded {
  int code = 0;
};

class FakeShell;

class FakeWindow final : public ShellWindow {
 public:
  FakeWindow(FakeShell& shell, std::string label, WindowEventSink& sink)
      : shell_(shell), label_(std::move(label)), sink_(sink) {}
  const NativeWindowRef& native() const override { return native_; }
  const std::string& label() const override { return label_; }
  double scale_factor() const override { return 1.0; }
  Theme theme() const override { return Theme::kLight; }
  void add_event_listener(WindowEventListener listener) override {
    listeners_.push_back(std::move(listener));
  }
  void report_event(WindowEvent event) override { emit(std::move(event)); }
  Status request_destroy() override;
  void destroy() override;

  void emit(WindowEvent event) {
    for (auto& listener : listeners_) listener(event);
    sink_.on_window_event(label_, event);
  }

 private:
  FakeShell& shell_;
  NativeWindowRef native_;
  std::string label_;
  WindowEventSink& sink_;
  std::vector<WindowEventListener> listeners_;
};

class FakeShell final : public PlatformShell {
 public:
  std::vector<std::string> calls;
  Status run_loop_result = ok_status();
  // What happens while the loop runs, as if the system dispatched it.
  std::function<void(FakeShell&)> while_running;
  std::map<std::string, std::unique_ptr<FakeWindow>> windows;
  std::vector<std::string> destroy_requests;

  std::string executable_folder() override { return "/opt/velmora"; }
  Status set_environment(std::string_view name, std::string_view) override {
    calls.push_back("set_environment " + std::string(name));
    return ok_status();
  }
  Status create_run_loop(const ProgramIdentity& identity,
                         std::function<void()> on_wake_up) override {
    calls.push_back("create_run_loop " + identity.identifier);
    on_wake_up_ = std::move(on_wake_up);
    return run_loop_result;
  }
  MainThreadQueue& main_thread() override { return queue_; }
  Result<ShellWindow*> create_window(const WindowParams& params, WindowEventSink& sink) override {
    calls.push_back("create_window " + params.label + " " + params.title);
    auto window = std::make_unique<FakeWindow>(*this, params.label, sink);
    FakeWindow* raw = window.get();
    windows[params.label] = std::move(window);
    return static_cast<ShellWindow*>(raw);
  }
  int32_t pump(const std::function<std::optional<int32_t>()>& decided_exit) override {
    calls.push_back("pump");
    if (while_running) while_running(*this);
    // The destroy requests are carried out from the loop, one dispatch each.
    while (!destroy_requests.empty()) {
      const std::string label = destroy_requests.front();
      destroy_requests.erase(destroy_requests.begin());
      if (auto found = windows.find(label); found != windows.end()) found->second->destroy();
      if (auto code = decided_exit()) return *code;
    }
    if (auto code = decided_exit()) return *code;
    calls.push_back("the loop would wait for ever");
    return 77;
  }
  void forget(const std::string& label) { windows.erase(label); }

 protected:
  void end_process(int code) override {
    calls.push_back("end_process " + std::to_string(code));
    throw ProcessEnded{code};
  }

 private:
  class Queue final : public MainThreadQueue {
   public:
    Status post(std::function<void()>) override { return Error{"not used here"}; }
  } queue_;
  std::function<void()> on_wake_up_;
};

Status FakeWindow::request_destroy() {
  shell_.calls.push_back("request_destroy " + label_);
  shell_.destroy_requests.push_back(label_);
  return ok_status();
}

void FakeWindow::destroy() {
  shell_.calls.push_back("destroyed " + label_);
  emit(event::Destroyed{});
  shell_.forget(label_);  // the window's object goes with it
}

FakeShell* current = nullptr;

}  // namespace

PlatformShell& platform_shell() { return *current; }

namespace {

// Records its own release, so the test sees it happen before the process ends.
class RecordingWebview final : public Webview {
 public:
  explicit RecordingWebview(std::vector<std::string>& calls) : calls_(calls) {}
  ~RecordingWebview() override { calls_.push_back("webview released"); }

 private:
  std::vector<std::string>& calls_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { current = shell_.get(); }
  void TearDown() override { current = nullptr; }

  // Runs the program to its end: the exit code and what it wrote.
  int run_program(const app::ContextConstructor& context, WebEngine engine) {
    ::testing::internal::CaptureStderr();
    int code = -1;
    try {
      app::run(context, std::move(engine));
    } catch (const ProcessEnded& ended) {
      code = ended.code;
    }
    stderr_ = ::testing::internal::GetCapturedStderr();
    return code;
  }

  WebEngine recording_engine() {
    WebEngine engine;
    engine.create_webview =
        [this](const WebviewRequest& request) -> Result<std::unique_ptr<Webview>> {
      shell_->calls.push_back("create_webview " + request.window.label());
      return std::unique_ptr<Webview>(new RecordingWebview(shell_->calls));
    };
    return engine;
  }

  std::unique_ptr<FakeShell> shell_ = std::make_unique<FakeShell>();
  std::string stderr_;
};

const std::string kTitle = "VelmoraAI · AI 应用精选与定制服务平台";

TEST_F(ApplicationTest, ClosingTheOnlyWindowEndsWithZeroAfterItsWebViewIsReleased) {
  shell_->while_running = [](FakeShell& shell) {
    shell.windows.at("main")->emit(event::CloseRequested{});
  };
  EXPECT_EQ(run_program(app::build_generated_context, recording_engine()), 0);
  const std::vector<std::string> expected = {"create_run_loop com.orvix.desktop",
                                             "create_window main " + kTitle,
                                             "create_webview main",
                                             "pump",
                                             "request_destroy main",
                                             "destroyed main",
                                             "webview released",
                                             "end_process 0"};
  EXPECT_EQ(shell_->calls, expected);
  EXPECT_EQ(stderr_, "");
}

TEST_F(ApplicationTest, EventsOtherThanCloseLeaveTheLoopWaiting) {
  shell_->while_running = [](FakeShell& shell) {
    FakeWindow& window = *shell.windows.at("main");
    window.emit(event::Resized{{2560, 1720}});
    window.emit(event::Focused{true});
    window.emit(event::ScaleFactorChanged{2.0, {2560, 1720}});
    window.emit(event::ThemeChanged{Theme::kDark});
  };
  EXPECT_EQ(run_program(app::build_generated_context, {}), 77);
  EXPECT_EQ(shell_->calls.back(), "end_process 77");
  EXPECT_EQ(shell_->calls.end()[-2], "the loop would wait for ever");
}

TEST_F(ApplicationTest, AWebViewThatCannotBeCreatedTakesItsWindowAndEndsStartUp) {
  WebEngine engine;
  engine.create_webview = [](const WebviewRequest&) -> Result<std::unique_ptr<Webview>> {
    return Error{"web view refused"};
  };
  EXPECT_EQ(run_program(app::build_generated_context, engine), 101);
  EXPECT_EQ(shell_->calls.end()[-2], "destroyed main");
  EXPECT_EQ(shell_->calls.back(), "end_process 101");
  EXPECT_NE(stderr_.find("fatal error in thread 'main'"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("Failed to setup app: web view refused"), std::string::npos) << stderr_;
}

TEST_F(ApplicationTest, StartUpFailuresEndWith101AndTheirReport) {
  struct Case {
    const char* name;
    app::ContextConstructor context;
    Status run_loop;
    std::vector<std::string> calls;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"the context constructor fails",
       []() -> Result<manifest::AppContext> { return Error{"no context"}; },
       ok_status(),
       {"end_process 101"},
       {"fatal error in thread 'generated velmora-shell context creation'", "no context",
        "the generated velmora-shell `Context` panicked during creation\n"}},
      {"the run loop cannot be created",
       app::build_generated_context,
       Error{"cannot open the display"},
       {"create_run_loop com.orvix.desktop", "end_process 101"},
       {"fatal error in thread 'main'",
        "error while running velmora-shell application: cannot open the display"}},
  };
  for (const Case& c : cases) {
    shell_ = std::make_unique<FakeShell>();
    current = shell_.get();
    shell_->run_loop_result = c.run_loop;
    EXPECT_EQ(run_program(c.context, {}), 101) << c.name;
    EXPECT_EQ(shell_->calls, c.calls) << c.name;
    for (const std::string& text : c.written) {
      EXPECT_NE(stderr_.find(text), std::string::npos) << c.name << ": " << stderr_;
    }
  }
}

TEST_F(ApplicationTest, AFatalErrorFromTheLoopEndsWith101) {
  shell_->while_running = [](FakeShell&) { throw FatalError("kept at a callback's boundary"); };
  EXPECT_EQ(run_program(app::build_generated_context, {}), 101);
  EXPECT_NE(stderr_.find("kept at a callback's boundary"), std::string::npos) << stderr_;
}

}  // namespace
}  // namespace orvix::host
