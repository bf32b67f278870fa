#include "host/win32/native_window.h"

#include <commctrl.h>
#include <ole2.h>

#include "base/fatal.h"
#include "base/system_error.h"
#include "base/text.h"
#include "host/shell/callback_guard.h"
#include "host/win32/dpi.h"
#include "host/win32/drop_target.h"
#include "host/win32/shell_messages.h"
#include "host/win32/system_api.h"
#include "host/win32/taskbar.h"
#include "host/win32/title_bar_theme.h"
#include "host/win32/window_icon.h"
#include "host/window/dpi_change.h"
#include "host/window/window_class.h"

namespace orvix::host::win32 {

namespace {

constexpr int kNidReady = 0x80;

void register_window_class(const std::wstring& name, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = kWindowClassStyle;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = name.c_str();
  // No icon, cursor, brush or menu: the web view paints and sets the cursor.
  RegisterClassExW(&window_class);  // a repeated registration fails harmlessly
}

int show_command(ShowCommand command) {
  switch (command) {
    case ShowCommand::kShow:
      return SW_SHOW;
    case ShowCommand::kShowNoActivate:
      return SW_SHOWNOACTIVATE;
    case ShowCommand::kShowMaximized:
      return SW_SHOWMAXIMIZED;
    case ShowCommand::kRestore:
      return SW_RESTORE;
    case ShowCommand::kHide:
      return SW_HIDE;
  }
  return SW_SHOW;
}

void register_touch(HWND window) {
  if ((GetSystemMetrics(SM_DIGITIZER) & kNidReady) != 0) RegisterTouchWindow(window, TWF_WANTPALM);
}

bool drag_full_windows() {
  BOOL enabled = FALSE;
  return SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &enabled, 0) && enabled;
}

std::optional<MonitorArea> monitor_area(HMONITOR monitor) {
  if (!monitor) return std::nullopt;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return std::nullopt;
  const RECT& r = info.rcMonitor;
  return MonitorArea{reinterpret_cast<uintptr_t>(monitor), {r.left, r.top, r.right, r.bottom}};
}

Rect to_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Each failure is fatal where it happens, so its report names this place and
// the call that failed.
void initialize_ole_for(HWND window, IDropTarget* target) {
  const HRESULT ole = OleInitialize(nullptr);
  if (ole == RPC_E_CHANGED_MODE || ole == OLE_E_WRONGCOMPOBJ) {
    throw FatalError("OleInitialize failed: " + system_error_text(static_cast<DWORD>(ole)));
  }
  const HRESULT registered = RegisterDragDrop(window, target);
  if (FAILED(registered)) {
    throw FatalError("RegisterDragDrop failed: " +
                     system_error_text(static_cast<DWORD>(registered)));
  }
}

}  // namespace

NativeWindow::NativeWindow(const WindowParams& params, WindowEventSink& sink)
    : label_(params.label),
      sink_(sink),
      constraints_(params.constraints),
      preferred_theme_{params.preferred_theme, std::nullopt},
      background_(params.background),
      skip_taskbar_(params.skip_taskbar) {}

NativeWindow::~NativeWindow() = default;

Result<NativeWindow*> NativeWindow::create(const WindowParams& params, WindowEventSink& sink) {
  const std::wstring class_name = widen(window_class_name(params.class_name));
  register_window_class(class_name, &NativeWindow::class_procedure);

  const double initial_scale = scale_factor_for_dpi(primary_monitor_dpi());
  const PhysicalSize inner = to_physical(params.inner_size, initial_scale);
  const WindowStyles styles = creation_styles(params.flags);
  const PhysicalSize outer = outer_size(
      inner,
      frame_insets(styles.style, styles.ex_style, false, std::nullopt).value_or(FrameInsets{}));

  // Owned by the window from WM_NCCREATE on; released in WM_NCDESTROY.
  auto* self = new NativeWindow(params, sink);
  WindowFlags initial = params.flags;
  // Hidden, not maximized and closable until set up: showing then applies
  // the record's own values, so a window that is not closable gets its Close
  // item greyed.
  initial.visible = false;
  initial.maximized = false;
  initial.closable = true;
  self->flags_ = initial;
  const std::wstring title = widen(params.title);
  HWND window = CreateWindowExW(styles.ex_style, class_name.c_str(), title.c_str(), styles.style,
                                CW_USEDEFAULT, CW_USEDEFAULT, outer.width, outer.height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), self);
  if (!window) {
    const DWORD error = GetLastError();
    delete self;
    return Error{"failed to create the window: " + system_error_text(error)};
  }
  self->window_ = window;
  self->native_.hwnd = window;
  try {
    self->finish_creation(params);
  } catch (...) {
    // Attaching the subclass is the last step that can fail, so the object is
    // still ours to release; the fatal error goes on to start-up's report.
    RevokeDragDrop(window);
    DestroyWindow(window);
    delete self;
    throw;
  }
  return self;
}

void NativeWindow::finish_creation(const WindowParams& params) {
  allow_dark_mode_for_window(window_);
  register_touch(window_);
  scale_ = scale_factor_for_dpi(window_dpi(window_));
  theme_ = apply_title_bar_theme(window_, preferred_theme_);
  set_flags(flags_);  // styles and the Close item of the hidden window

  // The taskbar list is a COM object of this (the main) thread's apartment.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  apply_taskbar();

  if (params.icon) {
    if (auto icon = create_window_icon(*params.icon)) small_icon_ = std::move(*icon);
  }
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  SendMessageW(window_, WM_SETICON, ICON_BIG, 0);

  WindowFlags shown = flags_;
  shown.visible = params.flags.visible;
  shown.closable = params.flags.closable;
  shown.maximized = params.flags.maximized;
  set_flags(shown);

  if (params.flags.drag_and_drop) {
    drop_target_ = ComPtr<DropTarget>::adopt(
        new DropTarget(window_, [this](WindowEvent event) { emit(std::move(event)); }));
    initialize_ole_for(window_, drop_target_.get());
  }
  if (!SetWindowSubclass(window_, &NativeWindow::subclass_procedure, 0,
                         reinterpret_cast<DWORD_PTR>(this))) {
    throw FatalError("SetWindowSubclass failed: " + system_error_text(GetLastError()));
  }
  RedrawWindow(window_, nullptr, nullptr, RDW_INTERNALPAINT);
}

void NativeWindow::add_event_listener(WindowEventListener listener) {
  listeners_.push_back(std::move(listener));
}

Status NativeWindow::request_destroy() {
  if (!PostMessageW(window_, shell_messages().destroy_window, 0, 0)) {
    return Error{std::string(kPostMessageFailed)};
  }
  return ok_status();
}

void NativeWindow::set_flags(const WindowFlags& flags) {
  const WindowFlags old = flags_;
  flags_ = flags;
  for (const FlagStep& step : flag_steps(old, flags)) {
    switch (step.kind) {
      case FlagStep::Kind::kShow:
        ShowWindow(window_, show_command(step.show));
        break;
      case FlagStep::Kind::kEnableClose:
        EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE,
                       MF_BYCOMMAND | (step.close_enabled ? MF_ENABLED : MF_GRAYED));
        break;
      case FlagStep::Kind::kSetStyles:
        // The style change sends WM_SIZE; it must not be read as the user
        // maximizing or restoring.
        SendMessageW(window_, shell_messages().keep_maximized, 1, 0);
        SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(step.styles.style));
        SetWindowLongW(window_, GWL_EXSTYLE, static_cast<LONG>(step.styles.ex_style));
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        SendMessageW(window_, shell_messages().keep_maximized, 0, 0);
        break;
    }
  }
}

void NativeWindow::emit(WindowEvent event) {
  for (const auto& listener : listeners_) listener(event);
  sink_.on_window_event(label_, event);
}

void NativeWindow::apply_taskbar() { set_taskbar_button(window_, skip_taskbar_); }

std::optional<FrameInsets> NativeWindow::frame_for(std::optional<uint32_t> dpi) const {
  const auto style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE));
  return frame_insets(style_for_frame(style, flags_.decorations), ex_style,
                      GetMenu(window_) != nullptr, dpi);
}

void NativeWindow::on_min_max_info(MINMAXINFO& info) {
  const uint32_t dpi = window_dpi(window_);
  const FrameInsets frame = frame_for(dpi).value_or(FrameInsets{});
  const PhysicalSize system_min{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  if (auto min = min_track_client_size(constraints_, scale_, system_min)) {
    const PhysicalSize outer = outer_size(*min, frame);
    info.ptMinTrackSize = {outer.width, outer.height};
  }
  const PhysicalSize system_max{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  if (auto max = max_track_client_size(constraints_, scale_, system_max)) {
    const PhysicalSize outer = outer_size(*max, frame);
    info.ptMaxTrackSize = {outer.width, outer.height};
  }
}

void NativeWindow::on_size(WPARAM kind, LPARAM size) {
  emit(event::Resized{{LOWORD(size), HIWORD(size)}});
  if (!keep_maximized_) flags_.maximized = kind == SIZE_MAXIMIZED;
}

void NativeWindow::on_dpi_changed(WPARAM wparam, const RECT& suggested_rect) {
  // A message that repeats the current scale changes nothing: decided before
  // anything of the window is read.
  if (!changed_scale(scale_, LOWORD(wparam))) return;
  const PhysicalSize old_client = client_size(window_);
  const DpiChangeDecision decision = decide_dpi_change({.old_scale = scale_,
                                                        .new_dpi = LOWORD(wparam),
                                                        .maximized = flags_.maximized,
                                                        .fullscreen = flags_.fullscreen,
                                                        .old_client = old_client,
                                                        .drag_full_windows = drag_full_windows()});
  if (decision.ignore) return;
  scale_ = decision.new_scale;
  const Rect suggested = to_rect(suggested_rect);
  const std::optional<FrameInsets> frame = frame_for(LOWORD(wparam));

  event::ScaleFactorChanged changed{decision.new_scale, decision.new_client};
  WindowEvent event = changed;
  for (const auto& listener : listeners_) listener(event);
  sink_.on_window_event(label_, event);
  const PhysicalSize new_client = std::get<event::ScaleFactorChanged>(event).new_inner_size;

  if (new_client != old_client && flags_.maximized) {
    WindowFlags restored = flags_;
    restored.maximized = false;
    set_flags(restored);
  }
  Rect target = suggested;
  if (!system_places_window_on_dpi_change(os_version().build)) {
    std::optional<PhysicalPosition> cursor;
    POINT point{};
    if (moving_ && GetCursorPos(&point)) cursor = PhysicalPosition{point.x, point.y};
    target = window_rect_after_dpi_change({suggested, frame, new_client, cursor});
    if (auto home = monitor_area(MonitorFromWindow(window_, MONITOR_DEFAULTTONULL))) {
      target = nudge_onto_monitor(target, *home, [](const Rect& r) {
        const RECT native{r.left, r.top, r.right, r.bottom};
        return monitor_area(MonitorFromRect(&native, MONITOR_DEFAULTTONULL));
      });
    }
  }
  SetWindowPos(window_, HWND_TOP, target.left, target.top, target.width(), target.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeWindow::on_setting_change() {
  if (preferred_theme_.window || preferred_theme_.application) return;
  const Theme theme = apply_title_bar_theme(window_, preferred_theme_);
  if (theme == theme_) return;
  theme_ = theme;
  emit(event::ThemeChanged{theme});
}

bool NativeWindow::on_erase_background(HDC dc) {
  if (!background_) return false;
  RECT rect{};
  GetClientRect(window_, &rect);
  HBRUSH brush = CreateSolidBrush(RGB(background_->r, background_->g, background_->b));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  return true;
}

void NativeWindow::on_destroy() {
  if (drop_target_) RevokeDragDrop(window_);
  emit(event::Destroyed{});
}

LRESULT CALLBACK NativeWindow::class_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK NativeWindow::subclass_procedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<NativeWindow*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &NativeWindow::subclass_procedure, 0);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete self;
    return DefSubclassProc(window, message, wparam, lparam);
  }
  return guard<LRESULT>(0, [&] { return self->handle(message, wparam, lparam); });
}

LRESULT NativeWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  const ShellMessages& shell = shell_messages();
  switch (message) {
    case WM_GETMINMAXINFO:
      on_min_max_info(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_SIZE:
      on_size(wparam, lparam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lparam);
      if ((pos->flags & SWP_NOMOVE) == 0) emit(event::Moved{{pos->x, pos->y}});
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      emit(event::Focused{message == WM_SETFOCUS});
      break;
    case WM_ENTERSIZEMOVE:
      moving_ = true;
      break;
    case WM_EXITSIZEMOVE:
      moving_ = false;
      break;
    case WM_DPICHANGED:
      on_dpi_changed(wparam, *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_SETTINGCHANGE:
      on_setting_change();
      break;
    case WM_ERASEBKGND:
      if (on_erase_background(reinterpret_cast<HDC>(wparam))) return 1;
      break;
    case WM_CLOSE:
      emit(event::CloseRequested{});
      return 0;
    case WM_DESTROY:
      on_destroy();
      return 0;
    default:
      if (message == shell.destroy_window) {
        DestroyWindow(window_);
        return 0;
      }
      if (message == shell.keep_maximized) {
        keep_maximized_ = wparam != 0;
        return 0;
      }
      if (message == shell.taskbar_created) {
        apply_taskbar();
        break;
      }
  }
  return DefSubclassProc(window_, message, wparam, lparam);
}

}  // namespace orvix::host::win32
