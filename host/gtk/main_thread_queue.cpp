#include "host/gtk/main_thread_queue.h"

#include <glib.h>

#include "host/shell/callback_guard.h"

namespace orvix::host::gtk {

MainLoopQueue::~MainLoopQueue() {
  std::lock_guard guard(source_lock_);
  waiting_.reset();
}

Status MainLoopQueue::post(std::function<void()> work) {
  queue_.push(std::move(work));
  std::lock_guard guard(source_lock_);
  if (waiting_.get()) return ok_status();  // its dispatch runs this work too
  // Default priority, as for input: queued work is not starved by redraws.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &MainLoopQueue::dispatch, this, nullptr);
  g_source_attach(source, nullptr);
  waiting_ = AttachedSource(source);
  return ok_status();
}

int MainLoopQueue::dispatch(void* data) {
  auto* self = static_cast<MainLoopQueue*>(data);
  {
    // Work posted from here on needs a wake-up of its own.
    std::lock_guard guard(self->source_lock_);
    AttachedSource done = std::move(self->waiting_);
  }
  return guard<gboolean>(G_SOURCE_REMOVE, [&] {
    self->run_queued_work();
    return G_SOURCE_REMOVE;
  });
}

void MainLoopQueue::run_queued_work() {
  // One wake-up may find several items.
  queue_.run_all();
  if (on_wake_up_) on_wake_up_();
}

}  // namespace orvix::host::gtk
