// Files dragged over the web view, turned into the window's drag events.
// GTK 3 reports a drag as motions, then a "leave" — also right before a drop,
// so that a drop looks like leave, drop, data. The tracker holds each leave
// back until the toolkit has had its turn (leave_settled) and forgets it when
// a drop follows, so the window sees enter, over…, drop for a drop and
// enter, over…, leave for a drag that goes away. Data that holds no file
// list is no file drag: nothing is reported for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/window/events.h"

namespace orvix::host {

class FileDragTracker {
 public:
  // What the adapter must do besides reporting events.
  struct Step {
    std::vector<WindowEvent> events;
    bool request_data = false;        // ask the source for its file list
    bool settle_leave_later = false;  // call leave_settled once the loop is idle
  };

  // The pointer moved over the view (client coordinates).
  Step motion(PhysicalPosition position);
  // The source's file list arrived (empty: the data holds no files).
  Step data(std::vector<std::string> paths);
  Step leave();
  Step leave_settled();
  // The user let go over the view.
  Step drop(PhysicalPosition position);

  // Whether the view should accept what is being dragged: only file lists.
  bool accepting() const { return phase_ == Phase::kEntered || phase_ == Phase::kDropping; }
  // The next data is the drop's: the source is told the drop is done.
  bool dropping() const { return phase_ == Phase::kDropping; }

 private:
  enum class Phase { kIdle, kAsking, kEntered, kNotFiles, kDropping };

  Phase phase_ = Phase::kIdle;
  bool leave_pending_ = false;
  bool entered_ = false;
  std::vector<std::string> paths_;
  PhysicalPosition position_;
};

// "file:///a%20b" -> "/a b"; anything that is not a local file URI is left
// out. Lines of a text/uri-list, '#' lines being comments.
std::vector<std::string> file_paths_from_uri_list(const std::string& uri_list);

}  // namespace orvix::host
