#include "app/application.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "app/fixed_runtime.h"
#include "app/invoke_key.h"
#include "app/plugin_store.h"
#include "app/run_control.h"
#include "app/startup_messages.h"
#include "app/window_params.h"
#include "assets/asset_table.h"
#include "base/fatal.h"
#include "base/thread_name.h"
#include "bridge/opener.h"
#include "host/shell/platform_shell.h"
#include "manifest/context_thread.h"
#include "manifest/default_icon.h"

namespace orvix::app {

namespace {

using host::PlatformShell;
using host::ShellWindow;

// Plug-ins the bridge's page scripts talk to; each brings its permission
// manifest, which must be among the compiled ones.
constexpr std::string_view kBuiltInPlugins[] = {"core:path",    "core:event", "core:window",
                                                "core:webview", "core:app",   "core:resources",
                                                "core:menu",    "core:image", "core:tray"};

struct Builder {
  std::string invoke_key;
  PluginStore plugins;
};

namespace run_event {
struct Ready {};
struct Window {
  std::string label;
  host::WindowEvent event;
};
struct WakeUp {};
struct ExitRequested {
  std::optional<int32_t> code;
};
struct Exit {};
}  // namespace run_event
using RunEvent = std::variant<run_event::Ready, run_event::Window, run_event::WakeUp,
                              run_event::ExitRequested, run_event::Exit>;

struct WindowEntry {
  ShellWindow* window = nullptr;  // owned by the native window itself
  std::unique_ptr<host::Webview> webview;
};

Plugin plugin_with_manifest(std::string_view name, const manifest::AppContext& context) {
  return Plugin{
      std::string(name), [name, &context]() -> Status {
        if (!context.permissions || !context.permissions->manifests().contains(std::string(name))) {
          return Error{"no permission manifest"};
        }
        return ok_status();
      }};
}

class Application final : public host::WindowEventSink {
 public:
  Application(Builder builder, manifest::AppContext context, host::WebEngine engine,
              PlatformShell& shell)
      : builder_(std::move(builder)),
        context_(std::move(context)),
        engine_(std::move(engine)),
        shell_(shell),
        events_([this](RunEvent& event) { handle(event); }) {}

  // The window shell's build step.
  Status build() {
    if (Status env = point_at_fixed_runtime(); !env) return env;
    if (Status loop = create_run_loop(); !loop) return loop;
    for (std::string_view name : kBuiltInPlugins) {
      if (Status added =
              register_and_initialize(builder_.plugins, plugin_with_manifest(name, context_));
          !added) {
        return added;
      }
    }
    return builder_.plugins.initialize_all();
  }

  [[noreturn]] void run() {
    events_.deliver(run_event::Ready{});
    const int32_t code = shell_.pump([this]() -> std::optional<int32_t> {
      if (control_.exiting()) return control_.exit_code();
      return std::nullopt;
    });
    events_.deliver(run_event::Exit{});
    shell_.exit_process(code);
  }

  void on_window_event(const std::string& label, host::WindowEvent& event) override {
    events_.deliver(run_event::Window{label, event});
  }

 private:
  Status point_at_fixed_runtime() {
    const auto value = fixed_runtime_folder(context_.manifest.packaging.webview_runtime,
                                            shell_.executable_folder());
    if (!value) return ok_status();
    if (Status set = shell_.set_environment(kBrowserFolderVariable, *value); !set) {
      throw FatalError(set_env_failed_message(kBrowserFolderVariable, *value, set.error()));
    }
    return ok_status();
  }

  Status create_run_loop() {
    const host::ProgramIdentity identity{
        context_.manifest.identifier,
        context_.manifest.product_name.value_or(context_.manifest.identifier)};
    if (Status loop =
            shell_.create_run_loop(identity, [this] { events_.deliver(run_event::WakeUp{}); });
        !loop) {
      return loop;
    }
    runtime_available_ = engine_.runtime_available && engine_.runtime_available();
    return ok_status();
  }

  void handle(RunEvent& event) {
    control_.begin_event();
    std::visit([this](auto& e) { on(e); }, event);
  }

  void on(run_event::Ready&) {
    for (const manifest::WindowConfig& config : context_.manifest.app.windows) {
      if (!config.create) continue;
      if (Status created = create_window(config); !created) {
        throw FatalError(setup_failed_message(created.error()));
      }
    }
  }

  Status create_window(const manifest::WindowConfig& config) {
    const host::WindowParams params =
        window_params_from(config, context_.default_window_icon, manifest::kDefaultIconSize);
    auto window = shell_.create_window(params, *this);
    if (!window) return Error{window.error()};
    ShellWindow* native = *window;
    windows_[config.label].window = native;
    if (!engine_.create_webview) return ok_status();
    const std::vector<std::string> plugins = builder_.plugins.names();
    auto webview = engine_.create_webview({*native, config, context_, shell_.main_thread(),
                                           builder_.invoke_key, plugins, runtime_available_});
    if (!webview) {
      native->destroy();
      return Error{webview.error()};
    }
    windows_[config.label].webview = std::move(*webview);
    return ok_status();
  }

  void on(run_event::Window& e) {
    if (std::holds_alternative<host::event::CloseRequested>(e.event)) {
      close_window(e.label);
    } else if (std::holds_alternative<host::event::Destroyed>(e.event)) {
      windows_.erase(e.label);  // releases the web view while the window still exists
      if (windows_.empty()) events_.deliver(run_event::ExitRequested{std::nullopt});
    }
  }

  // Nothing in this program prevents a close: the window is taken out of its
  // entry and destroyed from its own procedure.
  void close_window(const std::string& label) {
    auto found = windows_.find(label);
    if (found == windows_.end() || !found->second.window) return;
    ShellWindow* window = std::exchange(found->second.window, nullptr);
    if (Status posted = window->request_destroy(); !posted) throw FatalError(posted.error());
  }

  void on(run_event::WakeUp&) {}

  void on(run_event::ExitRequested& e) { control_.request_exit(e.code); }

  void on(run_event::Exit&) {
    // The resources of the application, its windows and web views go first;
    // the rest ends with the process.
    windows_.clear();
  }

  Builder builder_;
  manifest::AppContext context_;
  host::WebEngine engine_;
  PlatformShell& shell_;
  app::EventBuffer<RunEvent> events_;
  RunControl control_;
  bool runtime_available_ = false;
  std::map<std::string, WindowEntry> windows_;
};

Builder make_builder() {
  Builder builder;
  builder.invoke_key = startup_invoke_key(system_random_bytes);
  return builder;
}

// Runs on the context thread: its failure is reported there, by that thread.
Result<manifest::AppContext> construct_reporting(const ContextConstructor& build_context) {
  try {
    auto context = build_context();
    if (!context) write_fatal_report(FatalError(context.error()));
    return context;
  } catch (const FatalError& error) {
    write_fatal_report(error);
    return Error{error.message()};
  } catch (const std::exception& error) {
    write_fatal_report(FatalError(error.what()));
    return Error{error.what()};
  }
}

}  // namespace

Result<manifest::AppContext> build_generated_context() {
  return manifest::build_app_context(assets::embedded_asset_table());
}

void run(const ContextConstructor& build_context, host::WebEngine engine) {
  set_current_thread_name("main");
  PlatformShell& shell = host::platform_shell();
  try {
    Builder builder = make_builder();
    const Plugin opener_plugin{
        std::string(bridge::kOpenerPlugin), [] {
          return bridge::compiled_manifests().contains(std::string(bridge::kOpenerPlugin))
                     ? ok_status()
                     : Status(Error{"no permission manifest"});
        }};
    if (Status opener = builder.plugins.add(opener_plugin); !opener) {
      throw FatalError(build_failed_message(opener.error()));
    }
    const std::function<Result<manifest::AppContext>()> on_context_thread = [&] {
      return construct_reporting(build_context);
    };
    auto joined = manifest::run_on_context_thread<manifest::AppContext>(context_thread_name(),
                                                                        on_context_thread);
    if (!joined) throw FatalError(joined.error());
    if (!joined->ok()) {
      std::fputs(context_panicked_line().c_str(), stderr);
      shell.exit_process(kExitCodeFatal);
    }
    auto application = std::make_unique<Application>(std::move(builder), std::move(joined->value()),
                                                     std::move(engine), shell);
    if (Status built = application->build(); !built) {
      throw FatalError(build_failed_message(built.error()));
    }
    // Lives until the process ends, which run() brings about; never
    // dismantled before (a worker may still answer from its context).
    static std::unique_ptr<Application> running;
    running = std::move(application);
    running->run();
  } catch (const FatalError& error) {
    write_fatal_report(error);
  } catch (const std::exception& error) {
    write_fatal_report(FatalError(error.what()));
  }
  shell.exit_process(kExitCodeFatal);
}

}  // namespace orvix::app
