// Input as the shell reads it from window messages, in the controller
// window's physical pixels; the web view converts positions to the page's
// CSS pixels with its current scale and zoom.
#pragma once

#include <string>

namespace orvix::chromium {

// DevTools modifier bits.
inline constexpr int kModifierAlt = 1;
inline constexpr int kModifierCtrl = 2;
inline constexpr int kModifierMeta = 4;
inline constexpr int kModifierShift = 8;

enum class MouseButton { kNone, kLeft, kMiddle, kRight, kBack, kForward };

// Buttons held, as a mask (DevTools `buttons`).
inline constexpr int kButtonsLeft = 1;
inline constexpr int kButtonsRight = 2;
inline constexpr int kButtonsMiddle = 4;
inline constexpr int kButtonsBack = 8;
inline constexpr int kButtonsForward = 16;

struct MouseInput {
  enum class Kind { kMove, kDown, kUp };
  Kind kind = Kind::kMove;
  int x = 0;  // physical pixels in the web view's bounds
  int y = 0;
  MouseButton button = MouseButton::kNone;
  int buttons = 0;
  int click_count = 0;
  int modifiers = 0;
};

struct WheelInput {
  int x = 0;  // physical pixels
  int y = 0;
  // CSS pixels to scroll, DevTools' sense: positive y scrolls down.
  double delta_x = 0;
  double delta_y = 0;
  int modifiers = 0;
};

// One key event with the DevTools fields (the shell maps virtual keys).
struct KeyInput {
  enum class Kind { kKeyDown, kRawKeyDown, kKeyUp, kChar };
  Kind kind = Kind::kKeyDown;
  std::string key;   // "a", "Enter", "ArrowLeft"
  std::string code;  // "KeyA", "Enter"
  std::string text;  // what the key types, if anything
  std::string unmodified_text;
  int windows_virtual_key_code = 0;
  int native_virtual_key_code = 0;
  int modifiers = 0;
  bool auto_repeat = false;
  bool is_keypad = false;
  bool is_system_key = false;
  int location = 0;  // 0 standard, 1 left, 2 right, 3 numpad
};

}  // namespace orvix::chromium
