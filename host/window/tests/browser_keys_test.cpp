// Which browser key, side button and find bar key does what.
#include "host/window/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace orvix::host {
namespace {

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kCtrl{true, false, false, false};
constexpr KeyModifiers kShift{false, true, false, false};
constexpr KeyModifiers kAlt{false, false, true, false};
constexpr KeyModifiers kCtrlShift{true, true, false, false};
constexpr KeyModifiers kCtrlAlt{true, false, true, false};
constexpr KeyModifiers kAltShift{false, true, true, false};
constexpr KeyModifiers kCtrlSuper{true, false, false, true};

struct KeyCase {
  const char* what;
  std::uint32_t keyval;
  KeyModifiers modifiers;
  BrowserAction action;
};

TEST(BrowserKeys, EachKeyAndItsModifiers) {
  const KeyCase cases[] = {
      {"F5", 0xffc2, kNone, BrowserAction::Reload},
      {"Ctrl+R", 'r', kCtrl, BrowserAction::Reload},
      {"Ctrl+Shift+R", 'r', kCtrlShift, BrowserAction::ReloadFromNetwork},
      {"Ctrl+F5", 0xffc2, kCtrl, BrowserAction::ReloadFromNetwork},
      {"Shift+F5", 0xffc2, kShift, BrowserAction::ReloadFromNetwork},
      {"Refresh key", 0x1008ff29, kNone, BrowserAction::Reload},
      {"Alt+Left", 0xff51, kAlt, BrowserAction::Back},
      {"Alt+Right", 0xff53, kAlt, BrowserAction::Forward},
      {"Back key", 0x1008ff26, kNone, BrowserAction::Back},
      {"Forward key", 0x1008ff27, kNone, BrowserAction::Forward},
      {"Ctrl+P", 'p', kCtrl, BrowserAction::Print},
      {"Ctrl+F", 'f', kCtrl, BrowserAction::Find},
      // The same keys with other modifiers belong to the page or the desktop.
      {"R alone", 'r', kNone, BrowserAction::None},
      {"Shift+R", 'r', kShift, BrowserAction::None},
      {"Ctrl+Alt+R", 'r', kCtrlAlt, BrowserAction::None},
      {"Alt+F5", 0xffc2, kAlt, BrowserAction::None},
      {"Ctrl+Shift+F5", 0xffc2, kCtrlShift, BrowserAction::None},
      {"Left alone", 0xff51, kNone, BrowserAction::None},
      {"Ctrl+Left (word left in a text field)", 0xff51, kCtrl, BrowserAction::None},
      {"Alt+Shift+Left", 0xff51, kAltShift, BrowserAction::None},
      {"Ctrl+Shift+P", 'p', kCtrlShift, BrowserAction::None},
      {"Ctrl+Shift+F", 'f', kCtrlShift, BrowserAction::None},
      {"Ctrl+Super+F", 'f', kCtrlSuper, BrowserAction::None},
      {"Ctrl+Shift+R with an upper-case keyval (not lowered)", 'R', kCtrlShift,
       BrowserAction::None},
      // Zoom and developer tools stay off.
      {"Ctrl+plus", '+', kCtrl, BrowserAction::None},
      {"Ctrl+minus", '-', kCtrl, BrowserAction::None},
      {"Ctrl+0", '0', kCtrl, BrowserAction::None},
      {"F12", 0xffc9, kNone, BrowserAction::None},
      {"Ctrl+Shift+I", 'i', kCtrlShift, BrowserAction::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(browser_key_action(c.keyval, c.modifiers), c.action) << c.what;
  }
}

TEST(BrowserKeys, ArrowsAreNeverHandedBack) {
  for (std::uint32_t arrow :
       {0xff51u, 0xff52u, 0xff53u, 0xff54u, 0xff96u, 0xff97u, 0xff98u, 0xff99u}) {
    EXPECT_FALSE(engine_hands_back(arrow)) << std::hex << arrow;
  }
  for (std::uint32_t other : {0xffc2u, 0x72u, 0x70u, 0x66u, 0x1008ff26u, 0x1008ff27u}) {
    EXPECT_TRUE(engine_hands_back(other)) << std::hex << other;
  }
}

TEST(BrowserKeys, SideButtonsGoThroughHistory) {
  EXPECT_EQ(browser_button_action(8), BrowserAction::Back);
  EXPECT_EQ(browser_button_action(9), BrowserAction::Forward);
  for (unsigned other : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u}) {
    EXPECT_EQ(browser_button_action(other), BrowserAction::None) << other;
  }
}

TEST(BrowserKeys, FindBarKeys) {
  struct Case {
    const char* what;
    std::uint32_t keyval;
    KeyModifiers modifiers;
    FindBarAction action;
  };
  const Case cases[] = {
      {"Enter", 0xff0d, kNone, FindBarAction::Next},
      {"keypad Enter", 0xff8d, kNone, FindBarAction::Next},
      {"Shift+Enter", 0xff0d, kShift, FindBarAction::Previous},
      {"Escape", 0xff1b, kNone, FindBarAction::Close},
      {"Ctrl+Enter", 0xff0d, kCtrl, FindBarAction::None},
      {"Shift+Escape", 0xff1b, kShift, FindBarAction::None},
      {"a letter", 'a', kNone, FindBarAction::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_bar_key_action(c.keyval, c.modifiers), c.action) << c.what;
  }
}

}  // namespace
}  // namespace orvix::host
