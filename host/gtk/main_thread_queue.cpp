#include "host/gtk/main_thread_queue.h"

#include <glib.h>

#include "host/shell/callback_guard.h"

namespace orvix::host::gtk {

Status MainLoopQueue::post(std::function<void()> work) {
  queue_.push(std::move(work));
  // The queue lives as long as the process, so the source needs no hold on
  // it. Default priority, as for input: queued work is not starved by
  // redraws. The context keeps its own reference until the source has run.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &MainLoopQueue::dispatch, this, nullptr);
  g_source_attach(source, nullptr);
  g_source_unref(source);
  return ok_status();
}

int MainLoopQueue::dispatch(void* self) {
  return guard<gboolean>(G_SOURCE_REMOVE, [&] {
    static_cast<MainLoopQueue*>(self)->run_queued_work();
    return G_SOURCE_REMOVE;
  });
}

void MainLoopQueue::run_queued_work() {
  // One wake-up may find several items.
  queue_.run_all();
  if (on_wake_up_) on_wake_up_();
}

}  // namespace orvix::host::gtk
