// A window's boolean properties and the native styles and show commands that
// follow from them. The style values are Win32's, spelled out so the decisions
// build and are tested without windows.h.
#pragma once

#include <cstdint>
#include <vector>

namespace orvix::host {

namespace style {
inline constexpr uint32_t kMaximizeBox = 0x00010000;
inline constexpr uint32_t kMinimizeBox = 0x00020000;
inline constexpr uint32_t kThickFrame = 0x00040000;
inline constexpr uint32_t kSysMenu = 0x00080000;
inline constexpr uint32_t kCaption = 0x00C00000;
inline constexpr uint32_t kMaximize = 0x01000000;
inline constexpr uint32_t kClipSiblings = 0x04000000;
inline constexpr uint32_t kVisible = 0x10000000;

inline constexpr uint32_t kExWindowEdge = 0x00000100;
inline constexpr uint32_t kExAcceptFiles = 0x00000010;
inline constexpr uint32_t kExAppWindow = 0x00040000;
inline constexpr uint32_t kExNoActivate = 0x08000000;
}  // namespace style

struct WindowFlags {
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = false;
  bool focused_at_show = true;
  bool focusable = true;
  bool top_level = true;
  bool maximized = false;
  bool fullscreen = false;
  bool drag_and_drop = true;
  friend bool operator==(const WindowFlags&, const WindowFlags&) = default;
};

struct WindowStyles {
  uint32_t style = 0;
  uint32_t ex_style = 0;
  friend bool operator==(const WindowStyles&, const WindowStyles&) = default;
};

// The styles a window is created with: never visible or maximized yet; those
// come with the first application of the flags.
WindowStyles creation_styles(const WindowFlags& flags);

// The styles to set whenever the flags change.
WindowStyles current_styles(const WindowFlags& flags);

// The frame of an undecorated window is drawn by the window itself, so its
// size computations leave the caption and sizing border out.
uint32_t style_for_frame(uint32_t style, bool decorations);

enum class ShowCommand { kShow, kShowNoActivate, kShowMaximized, kRestore, kHide };

struct FlagStep {
  enum class Kind { kShow, kEnableClose, kSetStyles } kind;
  ShowCommand show = ShowCommand::kShow;
  bool close_enabled = true;
  WindowStyles styles;
  friend bool operator==(const FlagStep&, const FlagStep&) = default;
};

// The native calls, in order, that take a window from its old flags to new ones.
std::vector<FlagStep> flag_steps(const WindowFlags& old_flags, const WindowFlags& new_flags);

}  // namespace orvix::host
