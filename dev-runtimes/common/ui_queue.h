// Work for the UI thread. A runtime's engine objects live on the thread that
// created the environment (the client's UI thread, a single-threaded
// apartment); socket readers and delayed completions hand their work to it
// through posted messages, as the engine completes its calls and raises its
// events from the UI thread's message loop.
#pragma once

#include <windows.h>

#include <functional>

namespace orvix::dev_runtimes {

class UiQueue {
 public:
  using Task = std::function<void()>;

  // Creates the queue's message-only window on the calling thread.
  UiQueue();
  ~UiQueue();
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  // From any thread; false when the message could not be posted (the task
  // is then dropped).
  bool post(Task task) const;
  // Runs `task` once, `milliseconds` from now, on the UI thread; returns an id
  // for cancel().
  UINT_PTR after(UINT milliseconds, Task task);
  void cancel(UINT_PTR id);

  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
  HWND window_ = nullptr;
  UINT_PTR next_timer_ = 1;
};

}  // namespace orvix::dev_runtimes
