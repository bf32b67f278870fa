// Which screencast frames reach the window, and when each is acknowledged.
//
// The browser sends a frame only while fewer than three are unacknowledged.
// Acknowledging a frame only once it was painted left the browser waiting
// while the window decoded and painted; acknowledging it when the window
// takes it lets the browser capture and encode the next one meanwhile.
//
// So a frame is acknowledged when the window takes it to decode (at once,
// when the window is idle), and the window always takes the newest frame:
// one that arrived while the window was busy and was overtaken by a newer
// one before the window got to it is stale, and is dropped (and acknowledged,
// so the browser may send another).
//
// Plain state for the UI thread; the window does the decoding and painting.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dev-runtimes/chromium/core/page_events.h"

namespace orvix::chromium::shell {

class FramePipeline {
 public:
  struct Arrival {
    // Acknowledge these now (frames dropped as stale).
    std::vector<int> acks;
    // Schedule one take(): the window was idle. While a take is pending or a
    // frame is being decoded, newer frames wait (the newest only).
    bool schedule_take = false;
  };
  // A frame from the browser.
  Arrival arrive(ScreencastFrame frame);

  // The window is ready to decode: the newest waiting frame (acknowledge it
  // now), or none, and the window is idle again.
  std::optional<ScreencastFrame> take();
  // The window is done with the frame take() gave it (painted or not): true
  // when another frame is waiting, so take() again.
  bool done();

  uint64_t dropped() const { return dropped_; }

 private:
  std::optional<ScreencastFrame> waiting_;
  // A take is scheduled or a taken frame is being decoded and painted.
  bool busy_ = false;
  uint64_t dropped_ = 0;
};

}  // namespace orvix::chromium::shell
