// Where the web view layer meets the native window and the run loop. The
// window layer knows nothing of the web engine; the application hands it a
// WebEngine whose two hooks the engine layer provides. Nothing here names a
// platform type: each platform's engine reaches its own window through
// NativeWindowRef, which that platform's window layer defines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "host/window/events.h"

namespace orvix::manifest {
struct WindowConfig;
struct AppContext;
}  // namespace orvix::manifest

namespace orvix::host {

// The platform's own reference to a native window, defined once per platform
// (host/win32/native_window_ref.h, host/gtk/native_window_ref.h); a build
// links exactly one.
struct NativeWindowRef;

// Work for the main thread. post() may be called from any thread, the main
// thread included; the work always runs later, on the main thread, from the
// run loop. A refused post fails with
// "PostMessage failed ; is the messages queue full?".
class MainThreadQueue {
 public:
  virtual ~MainThreadQueue() = default;
  virtual Status post(std::function<void()> work) = 0;
};

// A listener may change the event (the new inner size of ScaleFactorChanged).
using WindowEventListener = std::function<void(WindowEvent& event)>;

// The native window as the web view layer sees it. Main thread only.
class WindowHandle {
 public:
  virtual ~WindowHandle() = default;
  virtual const NativeWindowRef& native() const = 0;
  virtual const std::string& label() const = 0;
  virtual double scale_factor() const = 0;
  // Current title-bar theme; ThemeChanged events report changes.
  virtual Theme theme() const = 0;
  // Listeners are called in registration order, on the main thread, for every
  // event of this window, before the application sees it.
  virtual void add_event_listener(WindowEventListener listener) = 0;
  // Raises an event of this window that the web view observed (the drag
  // events of files dropped on the engine's own windows), exactly as if the
  // window had produced it.
  virtual void report_event(WindowEvent event) = 0;
};

// The web view inside a window. Owned by the window's entry in the window map
// and released while the native window still exists (on its Destroyed event).
class Webview {
 public:
  virtual ~Webview() = default;
};

struct WebviewRequest {
  WindowHandle& window;
  const manifest::WindowConfig& config;
  const manifest::AppContext& context;
  MainThreadQueue& main_thread;
  // The bridge's per-process key, rendered into the page scripts.
  const std::string& invoke_key;
  // Registered plug-ins in registration order (one navigation hook each).
  const std::vector<std::string>& plugins;
  // The answer of the one runtime-presence check made when the run loop was
  // created.
  bool runtime_available = false;
};

// Creates the window's web view right after the native window. An error
// becomes "Failed to setup app: <message>" and exit code 101.
using WebviewFactory = std::function<Result<std::unique_ptr<Webview>>(const WebviewRequest&)>;

// Asked once, when the run loop is created.
using RuntimeCheck = bool (*)();

struct WebEngine {
  // Unset: no engine is linked in; windows are created without a web view.
  RuntimeCheck runtime_available = nullptr;
  WebviewFactory create_webview;
};

}  // namespace orvix::host
