#include "dev-runtimes/chromium/shell/frame_pipeline.h"

#include <utility>

namespace orvix::chromium::shell {

FramePipeline::Arrival FramePipeline::arrive(ScreencastFrame frame) {
  Arrival arrival;
  if (waiting_) {
    arrival.acks.push_back(waiting_->ack_id);
    ++dropped_;
  }
  waiting_ = std::move(frame);
  if (!busy_) {
    busy_ = true;
    arrival.schedule_take = true;
  }
  return arrival;
}

std::optional<ScreencastFrame> FramePipeline::take() {
  std::optional<ScreencastFrame> frame = std::exchange(waiting_, std::nullopt);
  busy_ = frame.has_value();
  return frame;
}

bool FramePipeline::done() {
  busy_ = waiting_.has_value();
  return busy_;
}

}  // namespace orvix::chromium::shell
