#include "host/window/window_flags.h"

namespace orvix::host {

WindowStyles creation_styles(const WindowFlags& flags) {
  uint32_t window = style::kClipSiblings | style::kCaption | style::kSysMenu;
  if (flags.resizable) window |= style::kThickFrame;
  if (flags.minimizable) window |= style::kMinimizeBox;
  if (flags.maximizable) window |= style::kMaximizeBox;

  uint32_t ex = style::kExWindowEdge;
  if (flags.drag_and_drop) ex |= style::kExAcceptFiles;
  if (flags.top_level) ex |= style::kExAppWindow;
  if (!flags.focusable) ex |= style::kExNoActivate;
  return {window, ex};
}

WindowStyles current_styles(const WindowFlags& flags) {
  WindowStyles styles = creation_styles(flags);
  if (flags.visible) styles.style |= style::kVisible;
  if (flags.maximized) styles.style |= style::kMaximize;
  return styles;
}

uint32_t style_for_frame(uint32_t window_style, bool decorations) {
  return decorations ? window_style : window_style & ~(style::kCaption | style::kThickFrame);
}

std::vector<FlagStep> flag_steps(const WindowFlags& old_flags, const WindowFlags& new_flags) {
  using Kind = FlagStep::Kind;
  std::vector<FlagStep> steps;
  if (new_flags.visible) {
    steps.push_back(
        {.kind = Kind::kShow,
         .show = new_flags.focused_at_show ? ShowCommand::kShow : ShowCommand::kShowNoActivate});
  }
  if (old_flags.maximized || new_flags.maximized) {
    steps.push_back(
        {.kind = Kind::kShow,
         .show = new_flags.maximized ? ShowCommand::kShowMaximized : ShowCommand::kRestore});
  }
  if (old_flags.closable || new_flags.closable) {
    steps.push_back({.kind = Kind::kEnableClose, .close_enabled = new_flags.closable});
  }
  if (!new_flags.visible) steps.push_back({.kind = Kind::kShow, .show = ShowCommand::kHide});
  steps.push_back({.kind = Kind::kSetStyles, .styles = current_styles(new_flags)});
  return steps;
}

}  // namespace orvix::host
