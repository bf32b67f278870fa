// Window messages turned into the web view's input records: mouse buttons and
// wheel, virtual keys to DevTools key fields, UTF-16 character messages to
// text, and the window's DPI to the page's device scale. Plain functions over
// the messages' numbers, so the mapping is tested without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dev-runtimes/chromium/core/input.h"

namespace orvix::chromium::shell {

// The system's message numbers and flag bits that the mapping reads (the DLL
// checks them against the system headers when it is compiled).
namespace msg {
inline constexpr unsigned kKeyDown = 0x0100;
inline constexpr unsigned kKeyUp = 0x0101;
inline constexpr unsigned kSysKeyDown = 0x0104;
inline constexpr unsigned kSysKeyUp = 0x0105;
inline constexpr unsigned kMouseMove = 0x0200;
inline constexpr unsigned kLButtonDown = 0x0201;
inline constexpr unsigned kLButtonUp = 0x0202;
inline constexpr unsigned kLButtonDblClk = 0x0203;
inline constexpr unsigned kRButtonDown = 0x0204;
inline constexpr unsigned kRButtonUp = 0x0205;
inline constexpr unsigned kRButtonDblClk = 0x0206;
inline constexpr unsigned kMButtonDown = 0x0207;
inline constexpr unsigned kMButtonUp = 0x0208;
inline constexpr unsigned kMButtonDblClk = 0x0209;
inline constexpr unsigned kMouseWheel = 0x020A;
inline constexpr unsigned kXButtonDown = 0x020B;
inline constexpr unsigned kXButtonUp = 0x020C;
inline constexpr unsigned kXButtonDblClk = 0x020D;
inline constexpr unsigned kMouseHWheel = 0x020E;
// Mouse message wParam bits.
inline constexpr uint32_t kMkLButton = 0x0001;
inline constexpr uint32_t kMkRButton = 0x0002;
inline constexpr uint32_t kMkShift = 0x0004;
inline constexpr uint32_t kMkControl = 0x0008;
inline constexpr uint32_t kMkMButton = 0x0010;
inline constexpr uint32_t kMkXButton1 = 0x0020;
inline constexpr uint32_t kMkXButton2 = 0x0040;
inline constexpr int kWheelDelta = 120;
}  // namespace msg

// Modifier state as the shell reads it (held keys).
struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  int bits() const;
};

// A mouse button message (down, up, double click) or a move, at (x, y) in the
// window's client pixels. `click_count` is what the shell counted for a
// down; a double-click message is the second click. Nothing for other
// messages.
std::optional<MouseInput> mouse_input(unsigned message, uint32_t wparam, int x, int y,
                                      int click_count, const Modifiers& modifiers);

// Scroll distance in CSS pixels for one notch of the wheel.
inline constexpr double kPixelsPerWheelNotch = 100.0;

// WM_MOUSEWHEEL / WM_MOUSEHWHEEL at (x, y) in client pixels: a wheel turned
// away from the user scrolls up, tilted right scrolls right.
std::optional<WheelInput> wheel_input(unsigned message, uint32_t wparam, int x, int y,
                                      const Modifiers& modifiers);

// WM_KEYDOWN / WM_KEYUP / WM_SYSKEYDOWN / WM_SYSKEYUP: a raw key down or a key
// up with the DevTools key, code and virtual key. Text comes separately, from
// the character messages that follow a key down.
std::optional<KeyInput> key_input(unsigned message, uint32_t virtual_key, uint32_t lparam,
                                  const Modifiers& modifiers);

// The DevTools "code" (physical key) and "key" (its meaning, US layout) of a
// virtual key; empty when unknown.
std::string key_code_name(uint32_t virtual_key, bool extended);
std::string key_name(uint32_t virtual_key, bool shift);

// WM_CHAR and WM_IME_CHAR deliver UTF-16 code units one at a time; a
// character outside the basic plane comes as two. push() returns the UTF-8
// text once a character is complete; a lone surrogate becomes U+FFFD.
class Utf16Text {
 public:
  std::optional<std::string> push(uint16_t unit);

 private:
  std::optional<uint16_t> high_;
};

// A typed character: a "char" key event carrying the text.
KeyInput char_input(std::string text, const Modifiers& modifiers);

// The device scale for a window's DPI (96 is 1.0); an unknown DPI (0) is 1.
double device_scale(unsigned dpi);

}  // namespace orvix::chromium::shell
