// The run loop's control state and the application's event buffering: the
// parts of the loop that decide, kept apart from the Win32 message pump.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace orvix::app {

class RunControl {
 public:
  // Called as each event's handling starts: back to waiting unless an exit
  // has been decided, which nothing takes back.
  void begin_event() {
    if (!exit_code_) waiting_ = true;
  }
  // An exit request. Nothing in this program prevents one, so it always
  // becomes the exit state; no code means a normal end (0).
  void request_exit(std::optional<int32_t> code) { exit_code_ = code.value_or(0); }
  bool exiting() const { return exit_code_.has_value(); }
  int32_t exit_code() const { return exit_code_.value_or(0); }
  bool waiting() const { return waiting_ && !exit_code_; }

 private:
  bool waiting_ = true;
  std::optional<int32_t> exit_code_;
};

// The event handler is not re-entrant: an event raised while another is being
// handled (a message sent from inside a handler) waits and is delivered
// after it, in the order raised.
template <typename Event>
class EventBuffer {
 public:
  explicit EventBuffer(std::function<void(Event&)> handler) : handler_(std::move(handler)) {}

  void deliver(Event event) {
    pending_.push_back(std::move(event));
    if (handling_) return;
    handling_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{handling_};
    while (!pending_.empty()) {
      Event next = std::move(pending_.front());
      pending_.pop_front();
      handler_(next);
    }
  }

  bool handling() const { return handling_; }

 private:
  std::function<void(Event&)> handler_;
  std::deque<Event> pending_;
  bool handling_ = false;
};

}  // namespace orvix::app
