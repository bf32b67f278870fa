#include "dev-runtimes/chromium/dll/controller.h"

#include <windowsx.h>

#include <utility>

#include "dev-runtimes/common/guard.h"

namespace orvix::chromium::dll {
namespace {

namespace msg = shell::msg;

constexpr wchar_t kWindowClass[] = L"VelmoraChromiumView";

// The portable mapping uses the system's numbers.
static_assert(msg::kKeyDown == WM_KEYDOWN && msg::kSysKeyUp == WM_SYSKEYUP);
static_assert(msg::kMouseMove == WM_MOUSEMOVE && msg::kLButtonDblClk == WM_LBUTTONDBLCLK);
static_assert(msg::kMouseWheel == WM_MOUSEWHEEL && msg::kMouseHWheel == WM_MOUSEHWHEEL);
static_assert(msg::kXButtonDblClk == WM_XBUTTONDBLCLK);
static_assert(msg::kMkXButton2 == MK_XBUTTON2 && msg::kMkMButton == MK_MBUTTON);
static_assert(msg::kWheelDelta == WHEEL_DELTA);

unsigned window_dpi(HWND window) {
  // Newer systems answer per window; older ones (and Wine's fallbacks) per
  // screen.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window) {
    if (UINT dpi = get_dpi_for_window(window)) return dpi;
  }
  HDC dc = GetDC(window);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

shell::Modifiers held_modifiers() {
  auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return {.shift = held(VK_SHIFT),
          .control = held(VK_CONTROL),
          .alt = held(VK_MENU),
          .meta = held(VK_LWIN) || held(VK_RWIN)};
}

double now_unix_seconds() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return shell::unix_seconds_from_file_time((uint64_t{now.dwHighDateTime} << 32) |
                                            now.dwLowDateTime);
}

// The file named by VELMORA_CHROMIUM_FRAME_LOG, opened for appending; null
// when the variable is unset.
FILE* open_frame_log() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"VELMORA_CHROMIUM_FRAME_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return _wfopen(path, L"a");
}

HWND create_view_window(HWND parent, Controller* controller) {
  WNDCLASSW wc{};
  // Double clicks arrive as their own messages, which carry the click count.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = runtime_module();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);
  RECT client{};
  GetClientRect(parent, &client);
  HWND window =
      CreateWindowExW(0, kWindowClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                      client.right, client.bottom, parent, nullptr, wc.hInstance, nullptr);
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
  return window;
}

}  // namespace

ViewMetrics metrics_for(HWND window, int width, int height) {
  ViewMetrics metrics;
  metrics.width = width > 0 ? width : 1;
  metrics.height = height > 0 ? height : 1;
  metrics.rasterization_scale = shell::device_scale(window_dpi(window));
  return metrics;
}

Controller::Controller(std::shared_ptr<BrowserProcess> process, HWND parent,
                       ComPtr<WebView> web_view)
    : process_(std::move(process)),
      parent_(parent),
      web_view_(std::move(web_view)),
      frame_log_(open_frame_log()) {
  window_ = create_view_window(parent, this);
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_proc));
  }
  web_view_->on_frame = [this](const ScreencastFrame& frame) { arrive(frame); };
  if (Page* page = this->page()) page->start_screencast();
}

Controller::~Controller() { Close(); }

LRESULT CALLBACK Controller::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Controller*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  return guarded<LRESULT>(0, [&] { return self->handle(message, wparam, lparam); });
}

LRESULT Controller::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted by WM_PAINT
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Page* page = this->page()) page->set_focus(message == WM_SETFOCUS);
      return 0;
    case WM_MOUSEACTIVATE:
      SetFocus(window_);
      return MA_ACTIVATE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      break;
    default:
      if (input(message, wparam, lparam)) {
        // System keys still reach the system: Alt+F4 closes the client.
        if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR) break;
        return 0;
      }
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

bool Controller::input(UINT message, WPARAM wparam, LPARAM lparam) {
  Page* page = this->page();
  if (!page) return false;
  const shell::Modifiers modifiers = held_modifiers();
  const uint32_t w = static_cast<uint32_t>(wparam);
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
      message != WM_MOUSEHWHEEL) {
    const int x = GET_X_LPARAM(lparam);
    const int y = GET_Y_LPARAM(lparam);
    auto mouse = shell::mouse_input(message, w, x, y, last_click_count_, modifiers);
    if (!mouse) return false;
    if (mouse->kind == MouseInput::Kind::kDown) {
      last_click_count_ = mouse->click_count;
      SetCapture(window_);
    } else if (mouse->kind == MouseInput::Kind::kUp) {
      ReleaseCapture();
    }
    page->mouse(*mouse);
    return true;
  }
  if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
    // Wheel positions are on the screen.
    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ScreenToClient(window_, &at);
    auto wheel = shell::wheel_input(message, w, at.x, at.y, modifiers);
    if (!wheel) return false;
    page->wheel(*wheel);
    return true;
  }
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
      message == WM_SYSKEYUP) {
    auto key = shell::key_input(message, w, static_cast<uint32_t>(lparam), modifiers);
    if (!key) return false;
    page->key(*key);
    return true;
  }
  if (message == WM_CHAR || message == WM_SYSCHAR) {
    if (auto text = typed_.push(static_cast<uint16_t>(wparam))) {
      page->key(shell::char_input(*text, modifiers));
    }
    return true;
  }
  if (message == WM_IME_CHAR) {
    // The IME's committed characters (CJK): inserted as text; answering
    // here keeps the system from sending each one again as WM_CHAR.
    if (auto text = typed_.push(static_cast<uint16_t>(wparam))) page->insert_text(*text);
    return true;
  }
  return false;
}

void Controller::arrive(const ScreencastFrame& frame) {
  if (frame_log_) last_arrival_ = now_unix_seconds();
  const auto arrival = frames_.arrive(frame);
  Page* page = this->page();
  for (int ack_id : arrival.acks) {
    if (page) page->ack_frame(ack_id);
  }
  if (arrival.schedule_take) schedule_take();
}

// Taken from the back of the UI thread's queue: frames already read from the
// socket arrive first, and the newest of them is the one painted.
void Controller::schedule_take() {
  const bool posted = process_->queue().post([self = ComPtr<Controller>::share(this)] {
    if (!self->closed_) self->take_frame();
  });
  // A full message queue must not leave the pipeline waiting for a take that
  // never comes (no frame would be painted again): take it now instead.
  if (!posted) take_frame();
}

void Controller::take_frame() {
  if (auto frame = frames_.take()) {
    // Acknowledged before decoding, so the browser captures and encodes the
    // next frame while this one is decoded and painted.
    if (Page* page = this->page()) page->ack_frame(frame->ack_id);
    show_frame(*frame);
  }
  if (frames_.done()) schedule_take();
}

void Controller::show_frame(const ScreencastFrame& frame) {
  shell::FrameTiming timing;
  if (frame_log_) {
    timing.captured = frame.timestamp;
    timing.received = last_arrival_;
    timing.taken = now_unix_seconds();
  }
  const bool decoded = frame_.decode(frame.image);
  if (frame_log_) timing.decoded = now_unix_seconds();
  if (decoded) {
    has_frame_ = true;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
  }
  if (frame_log_) {
    timing.painted = now_unix_seconds();
    log_frame(decoded, timing);
  }
}

void Controller::log_frame(bool painted, shell::FrameTiming timing) {
  timing.previous_ack = std::exchange(last_ack_, timing.taken);
  timing.dropped = frames_.dropped() - std::exchange(dropped_logged_, frames_.dropped());
  if (painted) std::fprintf(frame_log_.get(), "%s\n", shell::frame_timing_line(timing).c_str());
}

void Controller::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client{};
  GetClientRect(window_, &client);
  int painted_width = 0, painted_height = 0;
  if (has_frame_) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = frame_.width();
    info.bmiHeader.biHeight = -frame_.height();  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, frame_.width(), frame_.height(), 0, 0, 0, frame_.height(),
                      frame_.pixels(), &info, DIB_RGB_COLORS);
    painted_width = frame_.width();
    painted_height = frame_.height();
  }
  // While the page catches up with a resize, the uncovered part is white.
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT right{painted_width, 0, client.right, client.bottom};
  RECT below{0, painted_height, painted_width, client.bottom};
  if (right.left < right.right) FillRect(dc, &right, white);
  if (below.top < below.bottom) FillRect(dc, &below, white);
  EndPaint(window_, &ps);
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (window_) ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
  if (Page* page = this->page()) page->set_visible(visible);
  return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds) {
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  if (window_) {
    SetWindowPos(window_, nullptr, bounds.left, bounds.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Page* page = this->page()) page->set_metrics(metrics_for(parent_, width, height));
  return S_OK;
}

HRESULT Controller::MoveFocus(MoveFocusReason) {
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (window_) SetFocus(window_);
  return S_OK;
}

HRESULT Controller::get_ParentWindow(HWND* parent) {
  if (!parent) return E_POINTER;
  *parent = parent_;
  return S_OK;
}

// The page's position on the screen does not matter to a browser without
// windows of its own.
HRESULT Controller::NotifyParentWindowPositionChanged() { return S_OK; }

HRESULT Controller::Close() {
  if (closed_) return S_OK;
  closed_ = true;
  if (web_view_) web_view_->close();
  if (window_) DestroyWindow(window_);
  frame_log_.reset();
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** web_view) {
  if (!web_view) return E_POINTER;
  *web_view = closed_ ? nullptr : ComPtr<ICoreWebView2>::share(web_view_.get()).detach();
  return S_OK;
}

// Accepted; the page's own background shows (a transparent or coloured
// default background is not mapped in this runtime).
HRESULT Controller::put_DefaultBackgroundColor(Color) { return S_OK; }

// External drops never reach the page here: the browser has no window to
// drop onto, so the host's own drop target is what sees them.
HRESULT Controller::put_AllowExternalDrop(BOOL) { return S_OK; }

}  // namespace orvix::chromium::dll
