// The controller: the engine window inside the host's window, where the
// page's screencast frames are painted and from which mouse, wheel and
// keyboard input (text from character and IME messages included) goes to the
// page; its bounds and the window's DPI set the page's viewport and scale.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "dev-runtimes/chromium/dll/browser_process.h"
#include "dev-runtimes/chromium/dll/frame_decoder.h"
#include "dev-runtimes/chromium/dll/web_view.h"
#include "dev-runtimes/chromium/shell/frame_pipeline.h"
#include "dev-runtimes/chromium/shell/frame_timing.h"
#include "dev-runtimes/chromium/shell/input_mapping.h"
#include "dev-runtimes/common/engine_object.h"

namespace orvix::chromium::dll {

using namespace dev_runtimes;  // the COM plumbing shared with the recording runtime

// The page's metrics for a window of `width` x `height` physical pixels.
ViewMetrics metrics_for(HWND window, int width, int height);

class Controller final : public EngineObject<ICoreWebView2Controller4, ICoreWebView2Controller,
                                             ICoreWebView2Controller2, ICoreWebView2Controller3> {
 public:
  Controller(std::shared_ptr<BrowserProcess> process, HWND parent, ComPtr<WebView> web_view);

  HWND window() const { return window_; }

  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color value) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override;

 private:
  ~Controller() override;
  static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  bool input(UINT message, WPARAM wparam, LPARAM lparam);
  void paint();
  void arrive(const ScreencastFrame& frame);
  void schedule_take();
  void take_frame();
  void show_frame(const ScreencastFrame& frame);
  Page* page() const { return web_view_ ? web_view_->page() : nullptr; }
  void log_frame(bool painted, shell::FrameTiming timing);

  struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
  };

  std::shared_ptr<BrowserProcess> process_;
  HWND parent_;
  HWND window_ = nullptr;
  ComPtr<WebView> web_view_;
  shell::FramePipeline frames_;
  FrameDecoder frame_;
  bool has_frame_ = false;
  int last_click_count_ = 1;
  shell::Utf16Text typed_;
  bool closed_ = false;
  // Per-frame timings for the frame benchmark (VELMORA_CHROMIUM_FRAME_LOG).
  std::unique_ptr<FILE, FileCloser> frame_log_;
  std::optional<double> last_ack_;
  double last_arrival_ = 0;  // the newest frame's, which is the one taken
  uint64_t dropped_logged_ = 0;
};

}  // namespace orvix::chromium::dll
