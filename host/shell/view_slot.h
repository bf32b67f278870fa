// A platform's web view as the window map owns it, and as the handlers that
// may outlive it (answers a worker finishes later) reach it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/shell/webview_seam.h"

namespace orvix::host {

// The view as a page's handlers see it: absent while it is being made and
// once its window has let it go. Main thread only.
class LiveView {
 public:
  virtual ~LiveView() = default;
  virtual bool present() const = 0;
  // Runs `script` in the page; nothing once the view is gone.
  virtual void evaluate(const std::string& script) = 0;
};

template <class View>
class ViewSlot final : public LiveView {
 public:
  std::unique_ptr<View> view;

  bool present() const override { return view != nullptr; }
  void evaluate(const std::string& script) override {
    // A script the engine refuses leaves the page's promise pending, as a
    // view that is gone would.
    if (view) (void)view->evaluate_script(script);
  }
};

// What the window map holds: letting it go drops the view while the native
// window still exists, and every handler holding the slot finds it empty.
template <class View>
class OwnedWebview final : public Webview {
 public:
  explicit OwnedWebview(std::shared_ptr<ViewSlot<View>> slot) : slot_(std::move(slot)) {}
  ~OwnedWebview() override { slot_->view.reset(); }
  OwnedWebview(const OwnedWebview&) = delete;
  OwnedWebview& operator=(const OwnedWebview&) = delete;

 private:
  std::shared_ptr<ViewSlot<View>> slot_;
};

}  // namespace orvix::host
