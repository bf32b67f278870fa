/*
 * Replaces WebKit's handling of drags from other programs on one web view with a FileDragTracker.
 * The four drag signals feed it positions, leaves, drops and received URI lists. Each call returns
 * a step whose events go to the listener, and the step may also ask for the drag data or a
 * deferred leave. Drags whose source widget is in this program go on to the engine untouched. The
 * view owns the shared state through object data, and a deferred leave holds only a weak pointer
 * to it.
 */
#include "host/gtk/file_drops.h"

#include <cmath>
#include <memory>

#include "host/gtk/signal_guard.h"
#include "host/window/file_drag.h"

namespace orvix::host::gtk {
namespace {

struct DropState {
  FileDragTracker tracker;
  DragListener listener;
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
};

using SharedState = std::shared_ptr<DropState>;

SharedState* state_of(gpointer data) { return static_cast<SharedState*>(data); }

bool from_this_program(GdkDragContext* context) {
  // GTK knows the source widget only when the drag started in this process.
  return gtk_drag_get_source_widget(context) != nullptr;
}

bool offers_files(const DropState& state, GdkDragContext* context) {
  // Only a text/uri-list target counts as files.
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == state.uri_list) return true;
  }
  return false;
}

PhysicalPosition physical(GtkWidget* widget, gint x, gint y) {
  // GTK gives logical coordinates, which are scaled to physical ones; for example, (100, 40) at
  // scale 2 becomes (200, 80).
  const int scale = gtk_widget_get_scale_factor(widget);
  return {x * scale, y * scale};
}

void deliver(DropState& state, const FileDragTracker::Step& step) {
  for (const auto& event : step.events) state.listener(event);
}

void settle_leave_later(const SharedState& state) {
  // The leave is settled from the idle queue after the current signal returns. If the state is
  // gone by then, nothing is delivered, and the destroy notify frees the weak pointer in either
  // case.
  auto* weak = new std::weak_ptr<DropState>(state);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        guarded_void([data] {
          if (auto state = static_cast<std::weak_ptr<DropState>*>(data)->lock()) {
            deliver(*state, state->tracker.leave_settled());
          }
        });
        return G_SOURCE_REMOVE;
      },
      weak, [](gpointer data) { delete static_cast<std::weak_ptr<DropState>*>(data); });
}

void run(const SharedState& state, GtkWidget* widget, GdkDragContext* context, guint time,
         const FileDragTracker::Step& step) {
  deliver(*state, step);
  // The requested data arrives later through drag-data-received, handled in on_data.
  if (step.request_data) gtk_drag_get_data(widget, context, state->uri_list, time);
  if (step.settle_leave_later) settle_leave_later(state);
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  return guarded(FALSE, [&]() -> gboolean {
    if (from_this_program(context)) return FALSE;
    SharedState& state = *state_of(data);
    if (!offers_files(*state, context)) {
      // Answering with no action and returning TRUE refuses a drag without files and keeps it from
      // the engine.
      gdk_drag_status(context, GdkDragAction(0), time);
      return TRUE;
    }
    run(state, widget, context, time, state->tracker.motion(physical(widget, x, y)));
    // Copy is offered only while the tracker accepts the drag.
    gdk_drag_status(context, state->tracker.accepting() ? GDK_ACTION_COPY : GdkDragAction(0), time);
    return TRUE;
  });
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer data) {
  guarded_void([&] {
    if (from_this_program(context)) return;
    SharedState& state = *state_of(data);
    run(state, widget, context, time, state->tracker.leave());
    // The engine never saw this drag; its own leave handling stays out.
    g_signal_stop_emission_by_name(widget, "drag-leave");
  });
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  return guarded(FALSE, [&]() -> gboolean {
    if (from_this_program(context)) return FALSE;
    SharedState& state = *state_of(data);
    const auto step = state->tracker.drop(physical(widget, x, y));
    run(state, widget, context, time, step);
    // A drop with no data request is finished here as failed; otherwise on_data finishes it once
    // the URI list arrives.
    if (!step.request_data) gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  });
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
             guint, guint time, gpointer data) {
  guarded_void([&] {
    if (from_this_program(context)) return;
    SharedState& state = *state_of(data);
    // Stopping the emission keeps the engine's handler from seeing data it never asked for.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths;
    // An empty or failed selection gives an empty path list, which still goes to the tracker.
    if (gtk_selection_data_get_length(selection) > 0) {
      const auto* bytes = gtk_selection_data_get_data(selection);
      paths = file_paths_from_uri_list(
          std::string(reinterpret_cast<const char*>(bytes),
                      static_cast<size_t>(gtk_selection_data_get_length(selection))));
    }
    // This is read before data() is called, so it tells whether this reply answers a drop, which
    // is finished, or a motion, which gets a status.
    const bool dropping = state->tracker.dropping();
    const auto step = state->tracker.data(std::move(paths));
    deliver(*state, step);
    if (dropping) {
      gtk_drag_finish(context, TRUE, FALSE, time);
    } else {
      gdk_drag_status(context, state->tracker.accepting() ? GDK_ACTION_COPY : GdkDragAction(0),
                      time);
    }
  });
}

}  // namespace

void take_file_drops(WebKitWebView* view, DragListener listener) {
  // The shared_ptr is boxed on the heap so that one stable pointer can serve as the data of all
  // four handlers; the view frees the box when it goes.
  auto* state = new SharedState(std::make_shared<DropState>());
  (*state)->listener = std::move(listener);
  // Connected before the engine's class handlers run, which these replace
  // for drags from other programs.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
  g_object_set_data_full(G_OBJECT(view), "orvix-file-drops", state,
                         [](gpointer data) { delete static_cast<SharedState*>(data); });
}

}  // namespace orvix::host::gtk
