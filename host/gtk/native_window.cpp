#include "host/gtk/native_window.h"

#include <glib.h>

#include "host/gtk/desktop_theme_watch.h"
#include "host/gtk/end_signals.h"
#include "host/shell/callback_guard.h"
#include "host/window/toolkit_window.h"
#include "host/window/window_frame.h"

namespace orvix::host::gtk {

namespace {

GtkSettings* toolkit_settings() { return gtk_settings_get_default(); }

// The window keeps its own references to the images; ours end here.
void set_icon_list(GtkWindow* window, std::span<const IconImage> icons) {
  std::vector<GObjectPtr<GdkPixbuf>> images;
  GLibPtr<GList, g_list_free> list;
  for (const IconImage& icon : icons) {
    if (icon.rgba.size() < static_cast<size_t>(icon.width) * icon.height * 4) continue;
    // The pixels are read-only data of the program: nothing to free.
    auto image = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
        icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
    if (!image) continue;
    list.reset(g_list_append(list.release(), image.get()));
    images.push_back(std::move(image));
  }
  if (list) gtk_window_set_icon_list(window, list.get());
}

// `call` runs once on the main loop at the default priority; the source goes
// with its owner.
AttachedSource idle_call(GSourceFunc call, gpointer data) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, call, data, nullptr);
  g_source_attach(source, nullptr);
  return AttachedSource(source);
}

}  // namespace

NativeWindow::NativeWindow(const WindowParams& params, GtkWindow* window, WindowEventSink& sink)
    : window_(GObjectPtr<GtkWindow>::share(window)),
      native_{window},
      label_(params.label),
      sink_(sink),
      constraints_(params.constraints),
      preferred_theme_(params.preferred_theme) {}

NativeWindow::~NativeWindow() = default;

Result<NativeWindow*> NativeWindow::create(const WindowParams& params,
                                           std::span<const IconImage> icons,
                                           WindowEventSink& sink) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!widget) return Error{"failed to create the window"};
  GtkWindow* window = GTK_WINDOW(widget);
  // Owned by the window from here on; released after its destroy signal.
  auto* self = new NativeWindow(params, window, sink);
  mark_application_window(window);

  gtk_window_set_title(window, params.title.c_str());
  gtk_window_set_default_size(window, application_pixels(params.inner_size.width),
                              application_pixels(params.inner_size.height));
  gtk_window_set_resizable(window, params.flags.resizable);
  gtk_window_set_deletable(window, params.flags.closable);
  gtk_window_set_decorated(window, params.flags.decorations);
  gtk_window_set_skip_taskbar_hint(window, params.skip_taskbar);
  gtk_window_set_accept_focus(window, params.flags.focusable);
  gtk_window_set_focus_on_map(window, params.flags.focused_at_show);
  set_icon_list(window, icons);
  self->scale_ = gtk_widget_get_scale_factor(widget);
  self->theme_ = self->current_theme();
  self->apply_size_hints();
  self->connect_signals();

  if (params.flags.maximized) gtk_window_maximize(window);
  if (params.flags.visible) gtk_widget_show(widget);
  return self;
}

void NativeWindow::connect_signals() {
  GtkWidget* widget = GTK_WIDGET(window_.get());
  g_signal_connect(widget, "delete-event", G_CALLBACK(&NativeWindow::delete_signal), this);
  g_signal_connect(widget, "configure-event", G_CALLBACK(&NativeWindow::configure_signal), this);
  g_signal_connect_after(widget, "size-allocate", G_CALLBACK(&NativeWindow::allocated_signal),
                         this);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(&NativeWindow::focus_in_signal), this);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(&NativeWindow::focus_out_signal), this);
  g_signal_connect(widget, "notify::scale-factor", G_CALLBACK(&NativeWindow::scale_signal), this);
  g_signal_connect(widget, "destroy", G_CALLBACK(&NativeWindow::destroy_signal), this);
  if (GtkSettings* settings = toolkit_settings()) {
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(&NativeWindow::theme_signal),
                     this);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(&NativeWindow::theme_signal), this);
  }
}

// GTK scales the hints with the window itself; they are given again when
// the scale changes only because a physical limit depends on it.
void NativeWindow::apply_size_hints() {
  GdkGeometry geometry{};
  int mask = 0;
  if (auto content = application_min_size(constraints_, scale_)) {
    const ApplicationSizeHint min = toplevel_min_size(*content, frame_);
    geometry.min_width = min.width;
    geometry.min_height = min.height;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (auto content = application_max_size(constraints_, scale_)) {
    const ApplicationSizeHint max = toplevel_max_size(*content, frame_);
    geometry.max_width = max.width;
    geometry.max_height = max.height;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask) {
    gtk_window_set_geometry_hints(window_.get(), nullptr, &geometry,
                                  static_cast<GdkWindowHints>(mask));
  }
}

Theme NativeWindow::current_theme() const { return desktop_theme({preferred_theme_, {}}); }

void NativeWindow::add_event_listener(WindowEventListener listener) {
  listeners_.push_back(std::move(listener));
}

Status NativeWindow::request_destroy() {
  if (destroy_request_.get()) return ok_status();  // one is on its way
  destroy_request_ = idle_call(&NativeWindow::destroy_request, this);
  return ok_status();
}

void NativeWindow::destroy() { gtk_widget_destroy(GTK_WIDGET(window_.get())); }

void NativeWindow::emit(WindowEvent event) {
  for (const auto& listener : listeners_) listener(event);
  sink_.on_window_event(label_, event);
}

void NativeWindow::on_configure(const GdkEventConfigure& event) {
  // GTK repeats configure events; only changes are reported.
  const PhysicalSize size = device_size(event.width, event.height, scale_);
  const PhysicalSize origin = device_size(event.x, event.y, scale_);
  const PhysicalPosition position{origin.width, origin.height};
  if (last_size_ != size) {
    last_size_ = size;
    emit(event::Resized{size});
  }
  if (last_position_ != position) {
    last_position_ = position;
    emit(event::Moved{position});
  }
}

// With client-side decorations (always on Wayland) GTK gives the limits to
// a toplevel that also holds the title bar and the shadow, and the Wayland
// backend takes only the shadow off again; the frame is measured once the
// window and its content have their sizes, and the limits grow by it.
void NativeWindow::on_allocated() {
  GtkWidget* widget = GTK_WIDGET(window_.get());
  GdkWindow* toplevel = gtk_widget_get_window(widget);
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(widget));
  if (!toplevel || !content) return;
  GtkAllocation area;
  gtk_widget_get_allocation(content, &area);
  const FrameExtent frame = frame_extent(gdk_window_get_width(toplevel),
                                         gdk_window_get_height(toplevel), area.width, area.height);
  if (frame == frame_) return;
  frame_ = frame;
  // Hints given inside an allocation wait for the next one, which may never
  // come: they are given right after it.
  if (!hints_request_.get()) hints_request_ = idle_call(&NativeWindow::hints_request, this);
}

void NativeWindow::on_scale_changed() {
  const int32_t scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
  if (scale == scale_) return;
  scale_ = scale;
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_.get(), &width, &height);
  // The window keeps its size in application pixels; its device size follows.
  const PhysicalSize computed = device_size(width, height, scale);
  WindowEvent event = event::ScaleFactorChanged{static_cast<double>(scale), computed};
  emit(event);
  const PhysicalSize wanted = std::get<event::ScaleFactorChanged>(event).new_inner_size;
  if (wanted != computed) {
    gtk_window_resize(window_.get(), std::max(1, (wanted.width + scale - 1) / scale),
                      std::max(1, (wanted.height + scale - 1) / scale));
  }
  apply_size_hints();
}

void NativeWindow::on_theme_setting() {
  const Theme theme = current_theme();
  if (theme == theme_) return;
  theme_ = theme;
  emit(event::ThemeChanged{theme});
}

gboolean NativeWindow::delete_signal(GtkWidget*, GdkEvent*, gpointer self) {
  // The window never closes by itself: the application decides.
  return guard<gboolean>(TRUE, [&] {
    static_cast<NativeWindow*>(self)->emit(event::CloseRequested{});
    return TRUE;
  });
}

gboolean NativeWindow::configure_signal(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  return guard<gboolean>(FALSE, [&] {
    static_cast<NativeWindow*>(self)->on_configure(*event);
    return FALSE;  // GTK's own handling follows
  });
}

void NativeWindow::allocated_signal(GtkWidget*, GdkRectangle*, gpointer self) {
  guard<int>(0, [&] {
    static_cast<NativeWindow*>(self)->on_allocated();
    return 0;
  });
}

gboolean NativeWindow::focus_in_signal(GtkWidget*, GdkEventFocus*, gpointer self) {
  return guard<gboolean>(FALSE, [&] {
    static_cast<NativeWindow*>(self)->emit(event::Focused{true});
    return FALSE;
  });
}

gboolean NativeWindow::focus_out_signal(GtkWidget*, GdkEventFocus*, gpointer self) {
  return guard<gboolean>(FALSE, [&] {
    static_cast<NativeWindow*>(self)->emit(event::Focused{false});
    return FALSE;
  });
}

void NativeWindow::scale_signal(GObject*, GParamSpec*, gpointer self) {
  guard<int>(0, [&] {
    static_cast<NativeWindow*>(self)->on_scale_changed();
    return 0;
  });
}

void NativeWindow::theme_signal(GObject*, GParamSpec*, gpointer self) {
  guard<int>(0, [&] {
    static_cast<NativeWindow*>(self)->on_theme_setting();
    return 0;
  });
}

void NativeWindow::destroy_signal(GtkWidget*, gpointer self) {
  // The window still exists while its Destroyed event is handled, so the
  // application can release the web view inside it first. The object is
  // released even when that handling fails: the window is gone either way,
  // and the kept error ends the run loop.
  auto* window = static_cast<NativeWindow*>(self);
  guard<int>(0, [&] {
    window->emit(event::Destroyed{});
    return 0;
  });
  g_signal_handlers_disconnect_by_data(window->window_.get(), window);
  if (GtkSettings* settings = toolkit_settings()) {
    g_signal_handlers_disconnect_by_data(settings, window);
  }
  delete window;
}

gboolean NativeWindow::destroy_request(gpointer self) {
  auto* window = static_cast<NativeWindow*>(self);
  // The source ends with this dispatch, whatever follows.
  AttachedSource done = std::move(window->destroy_request_);
  return guard<gboolean>(G_SOURCE_REMOVE, [&] {
    window->destroy();
    return G_SOURCE_REMOVE;
  });
}

gboolean NativeWindow::hints_request(gpointer self) {
  auto* window = static_cast<NativeWindow*>(self);
  AttachedSource done = std::move(window->hints_request_);
  return guard<gboolean>(G_SOURCE_REMOVE, [&] {
    window->apply_size_hints();
    return G_SOURCE_REMOVE;
  });
}

}  // namespace orvix::host::gtk
