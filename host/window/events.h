// What a native window reports to the rest of the shell. Plain data, so the
// web view layer and the application handle them without touching Win32.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace orvix::host {

struct PhysicalSize {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

enum class Theme { kLight, kDark };

namespace event {
struct Resized {
  PhysicalSize size;  // client area
};
struct Moved {
  PhysicalPosition position;  // outer window
};
struct CloseRequested {};
struct Destroyed {};
struct Focused {
  bool focused = false;
};
// A listener may replace new_inner_size; the window then resizes to it.
struct ScaleFactorChanged {
  double scale_factor = 1.0;
  PhysicalSize new_inner_size;
};
struct ThemeChanged {
  Theme theme = Theme::kLight;
};
struct DragEntered {
  std::vector<std::string> paths;  // UTF-8
  PhysicalPosition position;       // client coordinates
};
struct DragOver {
  PhysicalPosition position;
};
struct DragDropped {
  std::vector<std::string> paths;
  PhysicalPosition position;
};
struct DragLeft {};
// Observed by the window's web view: a page started loading (content is
// arriving) or finished (its navigation completed), at the web view's URL.
struct PageLoaded {
  bool finished = false;
  std::string url;
};
}  // namespace event

using WindowEvent =
    std::variant<event::Resized, event::Moved, event::CloseRequested, event::Destroyed,
                 event::Focused, event::ScaleFactorChanged, event::ThemeChanged, event::DragEntered,
                 event::DragOver, event::DragDropped, event::DragLeft, event::PageLoaded>;

}  // namespace orvix::host
