/*
 * Tests the translation of WindowFlags into window style words and into the ordered steps that
 * move a window from one set of flags to another. Creation styles leave out visibility and
 * maximization, which current_styles adds, and style_for_frame strips bits for an undecorated
 * window. flag_steps emits show commands, then the close-item state, then the final styles.
 * Expected words are raw numbers, so each case shows which bits one flag controls.
 */
#include "host/window/window_flags.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

using Kind = FlagStep::Kind;

// Default flags are resizable, minimizable, maximizable, focusable, top-level and with drag and
// drop, while hidden and not maximized.
TEST(CreationStyles, MainWindow) {
  const WindowStyles styles = creation_styles(WindowFlags{});
  EXPECT_EQ(styles.style, 0x04CF0000u);
  EXPECT_EQ(styles.ex_style, 0x00040110u);
}

TEST(CreationStyles, EachFlag) {
  struct Case {
    const char* name;
    void (*change)(WindowFlags&);
    WindowStyles expected;
  };
  // Against the defaults, each of these flags clears one bit: resizable 0x00040000, minimizable
  // 0x00020000 and maximizable 0x00010000 of the style, and drag and drop 0x10 and top level
  // 0x00040000 of the extended style; not focusable instead adds 0x08000000 to the extended style.
  const Case cases[] = {
      {"not resizable", [](WindowFlags& f) { f.resizable = false; }, {0x04CB0000, 0x00040110}},
      {"not minimizable", [](WindowFlags& f) { f.minimizable = false; }, {0x04CD0000, 0x00040110}},
      {"not maximizable", [](WindowFlags& f) { f.maximizable = false; }, {0x04CE0000, 0x00040110}},
      {"not focusable", [](WindowFlags& f) { f.focusable = false; }, {0x04CF0000, 0x08040110}},
      {"no drag and drop",
       [](WindowFlags& f) { f.drag_and_drop = false; },
       {0x04CF0000, 0x00040100}},
      {"owned window", [](WindowFlags& f) { f.top_level = false; }, {0x04CF0000, 0x00000110}},
      {"visible and maximized are not creation styles",
       [](WindowFlags& f) { f.visible = f.maximized = true; },
       {0x04CF0000, 0x00040110}},
  };
  for (const auto& c : cases) {
    // Each case starts from default flags, so only its one change shows in the result.
    WindowFlags flags;
    c.change(flags);
    EXPECT_EQ(creation_styles(flags), c.expected) << c.name;
  }
}

TEST(CurrentStyles, AddVisibleAndMaximize) {
  WindowFlags flags;
  flags.visible = true;
  // Visible adds 0x10000000 and maximized a further 0x01000000 on top of the creation style.
  EXPECT_EQ(current_styles(flags).style, 0x14CF0000u);
  flags.maximized = true;
  EXPECT_EQ(current_styles(flags).style, 0x15CF0000u);
}

TEST(StyleForFrame, UndecoratedDropsCaptionAndBorder) {
  EXPECT_EQ(style_for_frame(0x04CF0000, true), 0x04CF0000u);
  // Dropping the frame clears 0x00C40000, leaving 0x040B0000; the decorated call returns the style
  // unchanged.
  EXPECT_EQ(style_for_frame(0x04CF0000, false), 0x040B0000u);
}

TEST(FlagSteps, ShowingTheMainWindow) {
  WindowFlags hidden;
  WindowFlags shown = hidden;
  shown.visible = true;
  // Show commands come first, then the close-item state, then the full current styles of the
  // target flags.
  const std::vector<FlagStep> expected = {
      {.kind = Kind::kShow, .show = ShowCommand::kShow},
      {.kind = Kind::kEnableClose, .close_enabled = true},
      {.kind = Kind::kSetStyles, .styles = {0x14CF0000, 0x00040110}},
  };
  EXPECT_EQ(flag_steps(hidden, shown), expected);
}

TEST(FlagSteps, Transitions) {
  struct Case {
    const char* name;
    WindowFlags from;
    WindowFlags to;
    std::vector<FlagStep> expected;
  };
  WindowFlags visible;
  visible.visible = true;
  WindowFlags maximized = visible;
  maximized.maximized = true;
  WindowFlags no_activate = visible;
  no_activate.focused_at_show = false;
  WindowFlags not_closable = visible;
  not_closable.closable = false;
  WindowFlags hidden_not_closable = not_closable;
  hidden_not_closable.visible = false;
  // Maximize and restore emit a plain kShow before the state command; a target not focused at show
  // uses kShowNoActivate alone; a window not closable on both sides gets no kEnableClose step,
  // while one becoming not closable gets it with false.
  const Case cases[] = {
      {"maximize",
       visible,
       maximized,
       {{.kind = Kind::kShow, .show = ShowCommand::kShow},
        {.kind = Kind::kShow, .show = ShowCommand::kShowMaximized},
        {.kind = Kind::kEnableClose, .close_enabled = true},
        {.kind = Kind::kSetStyles, .styles = {0x15CF0000, 0x00040110}}}},
      {"restore",
       maximized,
       visible,
       {{.kind = Kind::kShow, .show = ShowCommand::kShow},
        {.kind = Kind::kShow, .show = ShowCommand::kRestore},
        {.kind = Kind::kEnableClose, .close_enabled = true},
        {.kind = Kind::kSetStyles, .styles = {0x14CF0000, 0x00040110}}}},
      {"show without activating",
       WindowFlags{},
       no_activate,
       {{.kind = Kind::kShow, .show = ShowCommand::kShowNoActivate},
        {.kind = Kind::kEnableClose, .close_enabled = true},
        {.kind = Kind::kSetStyles, .styles = {0x14CF0000, 0x00040110}}}},
      {"grey the close item",
       visible,
       not_closable,
       {{.kind = Kind::kShow, .show = ShowCommand::kShow},
        {.kind = Kind::kEnableClose, .close_enabled = false},
        {.kind = Kind::kSetStyles, .styles = {0x14CF0000, 0x00040110}}}},
      {"hide a window that never had a close item",
       not_closable,
       hidden_not_closable,
       {{.kind = Kind::kShow, .show = ShowCommand::kHide},
        {.kind = Kind::kSetStyles, .styles = {0x04CF0000, 0x00040110}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(flag_steps(c.from, c.to), c.expected) << c.name;
}

}  // namespace
}  // namespace orvix::host
