// A top-level window of the shell: created from WindowParams, it turns its
// messages into window events and enforces its size limits, DPI and theme.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "host/shell/platform_shell.h"
#include "host/win32/handles.h"
#include "host/win32/native_window_ref.h"
#include "host/window/theme.h"
#include "host/window/window_params.h"

namespace orvix::host::win32 {

class DropTarget;

// Everything here runs on the main thread, which owns the window; nothing
// else reads the state, so it needs no lock.
class NativeWindow final : public ShellWindow {
 public:
  // Creates, shows and subclasses the window. The object belongs to the
  // window from then on and is released when the window is gone
  // (WM_NCDESTROY): keep its label, not the pointer, beyond WM_DESTROY.
  static Result<NativeWindow*> create(const WindowParams& params, WindowEventSink& sink);

  HWND hwnd() const { return window_; }
  const NativeWindowRef& native() const override { return native_; }
  const std::string& label() const override { return label_; }
  double scale_factor() const override { return scale_; }
  Theme theme() const override { return theme_; }
  void add_event_listener(WindowEventListener listener) override;
  void report_event(WindowEvent event) override { emit(std::move(event)); }

  const WindowFlags& flags() const { return flags_; }
  void set_flags(const WindowFlags& flags);

  // Asks the window to destroy itself from its own procedure, so that the
  // destruction runs on the main thread whoever asks.
  Status request_destroy() override;
  void destroy() override { DestroyWindow(window_); }

 private:
  NativeWindow(const WindowParams& params, WindowEventSink& sink);
  ~NativeWindow();

  static LRESULT CALLBACK class_procedure(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK subclass_procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  // Its failures (OLE, drag and drop, the subclass) are fatal, thrown where
  // they happen.
  void finish_creation(const WindowParams& params);
  void emit(WindowEvent event);
  void on_min_max_info(MINMAXINFO& info);
  void on_size(WPARAM kind, LPARAM size);
  void on_dpi_changed(WPARAM wparam, const RECT& suggested);
  void on_setting_change();
  bool on_erase_background(HDC dc);
  void on_destroy();
  void apply_taskbar();
  std::optional<FrameInsets> frame_for(std::optional<uint32_t> dpi) const;

  HWND window_ = nullptr;
  NativeWindowRef native_;
  std::string label_;
  WindowEventSink& sink_;
  std::vector<WindowEventListener> listeners_;
  double scale_ = 1.0;
  WindowFlags flags_;
  SizeConstraints constraints_;
  Theme theme_ = Theme::kLight;
  ThemePreferences preferred_theme_;
  std::optional<Rgb> background_;
  bool skip_taskbar_ = false;
  bool keep_maximized_ = false;
  bool moving_ = false;  // between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
  UniqueIcon small_icon_;
  ComPtr<DropTarget> drop_target_;
};

}  // namespace orvix::host::win32
