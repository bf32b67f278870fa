// Work produced on other threads for a web view is carried to the UI thread
// by a registered window message posted to the web view's host window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "base/result.h"

namespace orvix::host::webview2 {

UINT deferred_work_message();

// The host window's posted work. Every box belongs to it until the window's
// procedure runs it; boxes the window never got to (it was destroyed first)
// are freed on the UI thread when it goes. A post that fails drops the work
// on the posting thread, so work must hold no engine objects: those belong
// to the UI thread.
class DeferredWork {
 public:
  explicit DeferredWork(HWND host) : host_(host) {}
  ~DeferredWork();
  DeferredWork(const DeferredWork&) = delete;
  DeferredWork& operator=(const DeferredWork&) = delete;

  // Any thread. Fails when the window is gone or the system refuses the post.
  Status post(std::function<void()> work);

  struct Box {
    std::function<void()> work;
  };
  // UI thread: the box of a deferred-work message, if it is one of ours.
  std::unique_ptr<Box> take(Box* box);
  // UI thread, as the window is destroyed: frees every box not yet run and
  // refuses later posts.
  void close();

 private:
  std::mutex lock_;
  HWND host_;
  bool closed_ = false;
  std::unordered_set<Box*> posted_;
};

// Subclasses `host` so it runs posted work (UI thread); installing twice
// returns the same queue.
Result<std::shared_ptr<DeferredWork>> install_deferred_work(HWND host);

}  // namespace orvix::host::webview2
