// Where a screencast frame's time goes between the browser and the window.
// The runtime writes one line per painted frame to the file named by
// VELMORA_CHROMIUM_FRAME_LOG (the frame benchmark reads them back); without
// the variable nothing is measured or written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvix::chromium::shell {

// Moments of one frame, in Unix seconds (the browser stamps its capture on
// the same clock).
struct FrameTiming {
  double captured = 0;  // the browser's capture time (the frame's metadata)
  double received = 0;  // the UI thread has the frame (message parsed, image bytes decoded)
  double taken = 0;     // the window takes it to decode (and acknowledges it)
  double decoded = 0;   // pixels ready
  double painted = 0;   // blitted into the window
  // When the previous frame was acknowledged: the browser's turnaround from
  // an acknowledgement to the next frame is `received - previous_ack`.
  std::optional<double> previous_ack;
  // Stale frames dropped since the previous painted one.
  uint64_t dropped = 0;
};

// "browser_to_ui=412.3 wait=0.4 decode=5.1 paint=1.9 ack_to_next=140.2
// dropped=0" (milliseconds, one decimal; ack_to_next is "-" for the first
// frame; dropped is a count).
std::string frame_timing_line(const FrameTiming& timing);

// The system's file time (100 ns ticks since 1601-01-01) in Unix seconds.
double unix_seconds_from_file_time(uint64_t ticks);

}  // namespace orvix::chromium::shell
