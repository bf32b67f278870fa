// A top-level GTK window of the shell: created from WindowParams, it turns
// its signals into window events, carries its size limits and icon, and
// reports scale and theme changes.
#pragma once

#include <gtk/gtk.h>

#include <span>
#include <string>
#include <vector>

#include "host/gtk/gobject_ptr.h"
#include "host/gtk/native_window_ref.h"
#include "host/shell/platform_shell.h"
#include "host/window/window_frame.h"
#include "host/window/window_params.h"

namespace orvix::host::gtk {

// Main thread only, like every GTK call.
class NativeWindow final : public ShellWindow {
 public:
  // Creates and shows the window. The object belongs to the window from then
  // on and is released when the window is destroyed, after its Destroyed
  // event. `icons` are the window's icon list, largest last.
  static Result<NativeWindow*> create(const WindowParams& params, std::span<const IconImage> icons,
                                      WindowEventSink& sink);

  const NativeWindowRef& native() const override { return native_; }
  const std::string& label() const override { return label_; }
  double scale_factor() const override { return scale_; }
  Theme theme() const override { return theme_; }
  void add_event_listener(WindowEventListener listener) override;
  void report_event(WindowEvent event) override { emit(std::move(event)); }

  Status request_destroy() override;
  void destroy() override;

 private:
  NativeWindow(const WindowParams& params, GtkWindow* window, WindowEventSink& sink);
  ~NativeWindow() override;

  void connect_signals();
  void apply_size_hints();
  void emit(WindowEvent event);
  void on_configure(const GdkEventConfigure& event);
  void on_allocated();
  void on_scale_changed();
  void on_theme_setting();
  Theme current_theme() const;

  static gboolean delete_signal(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean configure_signal(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void allocated_signal(GtkWidget*, GdkRectangle*, gpointer self);
  static gboolean focus_in_signal(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean focus_out_signal(GtkWidget*, GdkEventFocus*, gpointer self);
  static void scale_signal(GObject*, GParamSpec*, gpointer self);
  static void theme_signal(GObject*, GParamSpec*, gpointer self);
  static void destroy_signal(GtkWidget*, gpointer self);
  static gboolean destroy_request(gpointer self);
  static gboolean hints_request(gpointer self);

  GObjectPtr<GtkWindow> window_;
  NativeWindowRef native_;
  std::string label_;
  WindowEventSink& sink_;
  std::vector<WindowEventListener> listeners_;
  SizeConstraints constraints_;
  std::optional<Theme> preferred_theme_;
  int32_t scale_ = 1;
  Theme theme_ = Theme::kLight;
  std::optional<PhysicalSize> last_size_;
  // What the toplevel holds around the page: the limits are the page's.
  FrameExtent frame_;
  std::optional<PhysicalPosition> last_position_;
  AttachedSource destroy_request_;
  AttachedSource hints_request_;
};

}  // namespace orvix::host::gtk
