#include "host/window/browser_keys.h"

#include <initializer_list>

namespace orvix::host {
namespace {

// X keysyms (X11/keysymdef.h, XF86keysym.h).
constexpr std::uint32_t kF5 = 0xffc2;
constexpr std::uint32_t kLeft = 0xff51;
constexpr std::uint32_t kRight = 0xff53;
constexpr std::uint32_t kUp = 0xff52;
constexpr std::uint32_t kDown = 0xff54;
constexpr std::uint32_t kKeypadLeft = 0xff96;
constexpr std::uint32_t kKeypadUp = 0xff97;
constexpr std::uint32_t kKeypadRight = 0xff98;
constexpr std::uint32_t kKeypadDown = 0xff99;
constexpr std::uint32_t kLetterR = 0x72;
constexpr std::uint32_t kLetterP = 0x70;
constexpr std::uint32_t kLetterF = 0x66;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kKeypadEnter = 0xff8d;
constexpr std::uint32_t kEscape = 0xff1b;
// The dedicated keys of multimedia keyboards.
constexpr std::uint32_t kBrowserBack = 0x1008ff26;
constexpr std::uint32_t kBrowserForward = 0x1008ff27;
constexpr std::uint32_t kBrowserRefresh = 0x1008ff29;

bool only(KeyModifiers m, bool control, bool shift, bool alt) {
  return !m.other && m.control == control && m.shift == shift && m.alt == alt;
}

}  // namespace

BrowserAction browser_key_action(std::uint32_t keyval, KeyModifiers m) {
  struct Binding {
    std::uint32_t keyval;
    bool control, shift, alt;
    BrowserAction action;
  };
  constexpr Binding kBindings[] = {
      {kF5, false, false, false, BrowserAction::Reload},
      {kF5, true, false, false, BrowserAction::ReloadFromNetwork},
      {kF5, false, true, false, BrowserAction::ReloadFromNetwork},
      {kBrowserRefresh, false, false, false, BrowserAction::Reload},
      {kLetterR, true, false, false, BrowserAction::Reload},
      {kLetterR, true, true, false, BrowserAction::ReloadFromNetwork},
      {kLeft, false, false, true, BrowserAction::Back},
      {kRight, false, false, true, BrowserAction::Forward},
      {kBrowserBack, false, false, false, BrowserAction::Back},
      {kBrowserForward, false, false, false, BrowserAction::Forward},
      {kLetterP, true, false, false, BrowserAction::Print},
      {kLetterF, true, false, false, BrowserAction::Find},
  };
  for (const auto& b : kBindings) {
    if (b.keyval == keyval && only(m, b.control, b.shift, b.alt)) return b.action;
  }
  return BrowserAction::None;
}

bool engine_hands_back(std::uint32_t keyval) {
  for (std::uint32_t arrow :
       {kLeft, kUp, kRight, kDown, kKeypadLeft, kKeypadUp, kKeypadRight, kKeypadDown}) {
    if (keyval == arrow) return false;
  }
  return true;
}

BrowserAction browser_button_action(unsigned button) {
  if (button == 8) return BrowserAction::Back;
  if (button == 9) return BrowserAction::Forward;
  return BrowserAction::None;
}

FindBarAction find_bar_key_action(std::uint32_t keyval, KeyModifiers m) {
  if (keyval == kEscape)
    return only(m, false, false, false) ? FindBarAction::Close : FindBarAction::None;
  if (keyval != kReturn && keyval != kKeypadEnter) return FindBarAction::None;
  if (only(m, false, false, false)) return FindBarAction::Next;
  if (only(m, false, true, false)) return FindBarAction::Previous;
  return FindBarAction::None;
}

}  // namespace orvix::host
