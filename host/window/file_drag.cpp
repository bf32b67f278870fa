#include "host/window/file_drag.h"

#include "base/text.h"

namespace orvix::host {

FileDragTracker::Step FileDragTracker::motion(PhysicalPosition position) {
  Step step;
  leave_pending_ = false;
  position_ = position;
  switch (phase_) {
    case Phase::kIdle:
      phase_ = Phase::kAsking;
      step.request_data = true;
      break;
    case Phase::kEntered:
      step.events.push_back(event::DragOver{position});
      break;
    default:
      break;
  }
  return step;
}

FileDragTracker::Step FileDragTracker::data(std::vector<std::string> paths) {
  Step step;
  if (phase_ == Phase::kAsking) {
    if (paths.empty()) {
      phase_ = Phase::kNotFiles;
    } else {
      phase_ = Phase::kEntered;
      entered_ = true;
      paths_ = paths;
      step.events.push_back(event::DragEntered{std::move(paths), position_});
    }
  } else if (phase_ == Phase::kDropping) {
    if (!paths.empty()) paths_ = std::move(paths);
    // Let go before the list arrived: the enter comes with the drop.
    if (!entered_ && !paths_.empty()) step.events.push_back(event::DragEntered{paths_, position_});
    if (!paths_.empty()) step.events.push_back(event::DragDropped{paths_, position_});
    *this = FileDragTracker();
  }
  return step;
}

FileDragTracker::Step FileDragTracker::leave() {
  Step step;
  if (phase_ != Phase::kIdle && phase_ != Phase::kDropping) {
    leave_pending_ = true;
    step.settle_leave_later = true;
  }
  return step;
}

FileDragTracker::Step FileDragTracker::leave_settled() {
  Step step;
  if (!leave_pending_) return step;
  if (entered_) step.events.push_back(event::DragLeft{});
  *this = FileDragTracker();
  return step;
}

FileDragTracker::Step FileDragTracker::drop(PhysicalPosition position) {
  Step step;
  leave_pending_ = false;
  position_ = position;
  if (phase_ == Phase::kEntered || phase_ == Phase::kAsking) {
    // The drop's data is asked for even when the list came with the enter,
    // so the source learns the drop is complete.
    phase_ = Phase::kDropping;
    step.request_data = true;
  } else {
    *this = FileDragTracker();
  }
  return step;
}

namespace {

std::optional<std::string> local_path(std::string_view uri) {
  constexpr std::string_view kPrefix = "file://";
  if (uri.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  uri.remove_prefix(kPrefix.size());
  // "file://localhost/x" names this machine too; any other host does not.
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return std::nullopt;
  // A path is bytes, whatever their encoding: decoded, not repaired.
  return percent_decode_bytes(uri);
}

}  // namespace

std::vector<std::string> file_paths_from_uri_list(const std::string& uri_list) {
  std::vector<std::string> paths;
  std::string_view rest = uri_list;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = local_path(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace orvix::host
