#include "dev-runtimes/chromium/shell/input_mapping.h"

#include <array>

namespace orvix::chromium::shell {
namespace {

constexpr uint32_t kExtendedKeyBit = 1u << 24;
constexpr uint32_t kPreviousStateBit = 1u << 30;
constexpr uint32_t kRightShiftScanCode = 0x36;

uint16_t high_word(uint32_t value) { return static_cast<uint16_t>(value >> 16); }

int buttons_held(uint32_t wparam) {
  int buttons = 0;
  if (wparam & msg::kMkLButton) buttons |= kButtonsLeft;
  if (wparam & msg::kMkRButton) buttons |= kButtonsRight;
  if (wparam & msg::kMkMButton) buttons |= kButtonsMiddle;
  if (wparam & msg::kMkXButton1) buttons |= kButtonsBack;
  if (wparam & msg::kMkXButton2) buttons |= kButtonsForward;
  return buttons;
}

struct ButtonMessage {
  unsigned message;
  MouseInput::Kind kind;
  MouseButton button;
  bool double_click;
};

constexpr std::array<ButtonMessage, 12> kButtonMessages{{
    {msg::kLButtonDown, MouseInput::Kind::kDown, MouseButton::kLeft, false},
    {msg::kLButtonUp, MouseInput::Kind::kUp, MouseButton::kLeft, false},
    {msg::kLButtonDblClk, MouseInput::Kind::kDown, MouseButton::kLeft, true},
    {msg::kRButtonDown, MouseInput::Kind::kDown, MouseButton::kRight, false},
    {msg::kRButtonUp, MouseInput::Kind::kUp, MouseButton::kRight, false},
    {msg::kRButtonDblClk, MouseInput::Kind::kDown, MouseButton::kRight, true},
    {msg::kMButtonDown, MouseInput::Kind::kDown, MouseButton::kMiddle, false},
    {msg::kMButtonUp, MouseInput::Kind::kUp, MouseButton::kMiddle, false},
    {msg::kMButtonDblClk, MouseInput::Kind::kDown, MouseButton::kMiddle, true},
    {msg::kXButtonDown, MouseInput::Kind::kDown, MouseButton::kBack, false},
    {msg::kXButtonUp, MouseInput::Kind::kUp, MouseButton::kBack, false},
    {msg::kXButtonDblClk, MouseInput::Kind::kDown, MouseButton::kBack, true},
}};

// Virtual key -> DevTools code, and the key it types on a US layout without
// and with shift (empty: a named key whose "key" is its code's name).
struct KeyName {
  uint32_t virtual_key;
  const char* code;
  const char* key;
  const char* shifted;
};

constexpr KeyName kNamedKeys[] = {
    {0x08, "Backspace", "Backspace", "Backspace"},
    {0x09, "Tab", "Tab", "Tab"},
    {0x0D, "Enter", "Enter", "Enter"},
    {0x10, "ShiftLeft", "Shift", "Shift"},
    {0x11, "ControlLeft", "Control", "Control"},
    {0x12, "AltLeft", "Alt", "Alt"},
    {0x13, "Pause", "Pause", "Pause"},
    {0x14, "CapsLock", "CapsLock", "CapsLock"},
    {0x1B, "Escape", "Escape", "Escape"},
    {0x20, "Space", " ", " "},
    {0x21, "PageUp", "PageUp", "PageUp"},
    {0x22, "PageDown", "PageDown", "PageDown"},
    {0x23, "End", "End", "End"},
    {0x24, "Home", "Home", "Home"},
    {0x25, "ArrowLeft", "ArrowLeft", "ArrowLeft"},
    {0x26, "ArrowUp", "ArrowUp", "ArrowUp"},
    {0x27, "ArrowRight", "ArrowRight", "ArrowRight"},
    {0x28, "ArrowDown", "ArrowDown", "ArrowDown"},
    {0x2D, "Insert", "Insert", "Insert"},
    {0x2E, "Delete", "Delete", "Delete"},
    {0x5B, "MetaLeft", "Meta", "Meta"},
    {0x5C, "MetaRight", "Meta", "Meta"},
    {0x5D, "ContextMenu", "ContextMenu", "ContextMenu"},
    {0x6A, "NumpadMultiply", "*", "*"},
    {0x6B, "NumpadAdd", "+", "+"},
    {0x6D, "NumpadSubtract", "-", "-"},
    {0x6E, "NumpadDecimal", ".", "."},
    {0x6F, "NumpadDivide", "/", "/"},
    {0x90, "NumLock", "NumLock", "NumLock"},
    {0x91, "ScrollLock", "ScrollLock", "ScrollLock"},
    {0xBA, "Semicolon", ";", ":"},
    {0xBB, "Equal", "=", "+"},
    {0xBC, "Comma", ",", "<"},
    {0xBD, "Minus", "-", "_"},
    {0xBE, "Period", ".", ">"},
    {0xBF, "Slash", "/", "?"},
    {0xC0, "Backquote", "`", "~"},
    {0xDB, "BracketLeft", "[", "{"},
    {0xDC, "Backslash", "\\", "|"},
    {0xDD, "BracketRight", "]", "}"},
    {0xDE, "Quote", "'", "\""},
};

const KeyName* named_key(uint32_t virtual_key) {
  for (const auto& named : kNamedKeys) {
    if (named.virtual_key == virtual_key) return &named;
  }
  return nullptr;
}

bool is_numpad(uint32_t virtual_key, bool extended) {
  return (virtual_key >= 0x60 && virtual_key <= 0x6F && virtual_key != 0x6C) ||
         (virtual_key == 0x0D && extended);
}

// 1 left, 2 right, 3 numpad, 0 elsewhere (DevTools `location`).
int key_location(uint32_t virtual_key, uint32_t lparam) {
  const bool extended = lparam & kExtendedKeyBit;
  if (is_numpad(virtual_key, extended)) return 3;
  switch (virtual_key) {
    case 0x10:
      return ((lparam >> 16) & 0xFF) == kRightShiftScanCode ? 2 : 1;
    case 0x11:
    case 0x12:
      return extended ? 2 : 1;
    case 0x5B:
      return 1;
    case 0x5C:
      return 2;
    default:
      return 0;
  }
}

void append_utf8(std::string& out, uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;
bool is_high_surrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

int Modifiers::bits() const {
  return (alt ? kModifierAlt : 0) | (control ? kModifierCtrl : 0) | (meta ? kModifierMeta : 0) |
         (shift ? kModifierShift : 0);
}

std::optional<MouseInput> mouse_input(unsigned message, uint32_t wparam, int x, int y,
                                      int click_count, const Modifiers& modifiers) {
  MouseInput input;
  input.x = x;
  input.y = y;
  input.buttons = buttons_held(wparam);
  input.modifiers = modifiers.bits();
  if (message == msg::kMouseMove) return input;
  for (const auto& entry : kButtonMessages) {
    if (entry.message != message) continue;
    input.kind = entry.kind;
    input.button = entry.button;
    // The extra buttons say which one in the high word.
    if (entry.button == MouseButton::kBack && high_word(wparam) == 2) {
      input.button = MouseButton::kForward;
    }
    input.click_count = entry.double_click ? 2 : (click_count > 0 ? click_count : 1);
    return input;
  }
  return std::nullopt;
}

std::optional<WheelInput> wheel_input(unsigned message, uint32_t wparam, int x, int y,
                                      const Modifiers& modifiers) {
  if (message != msg::kMouseWheel && message != msg::kMouseHWheel) return std::nullopt;
  const double notches =
      static_cast<double>(static_cast<int16_t>(high_word(wparam))) / msg::kWheelDelta;
  WheelInput input;
  input.x = x;
  input.y = y;
  input.modifiers = modifiers.bits();
  if (message == msg::kMouseWheel) {
    input.delta_y = -notches * kPixelsPerWheelNotch;
  } else {
    input.delta_x = notches * kPixelsPerWheelNotch;
  }
  return input;
}

std::string key_code_name(uint32_t virtual_key, bool extended) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') return std::string("Key") + char(virtual_key);
  if (virtual_key >= '0' && virtual_key <= '9') return std::string("Digit") + char(virtual_key);
  if (virtual_key >= 0x60 && virtual_key <= 0x69) {
    return std::string("Numpad") + char('0' + virtual_key - 0x60);
  }
  if (virtual_key >= 0x70 && virtual_key <= 0x87) return "F" + std::to_string(virtual_key - 0x6F);
  if (virtual_key == 0x0D && extended) return "NumpadEnter";
  if (virtual_key == 0x11 && extended) return "ControlRight";
  if (virtual_key == 0x12 && extended) return "AltRight";
  if (const KeyName* named = named_key(virtual_key)) return named->code;
  return {};
}

std::string key_name(uint32_t virtual_key, bool shift) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    return std::string(1, shift ? char(virtual_key) : char(virtual_key - 'A' + 'a'));
  }
  if (virtual_key >= '0' && virtual_key <= '9') {
    static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    return std::string(1, shift ? kShiftedDigits[virtual_key - '0'] : char(virtual_key));
  }
  if (virtual_key >= 0x60 && virtual_key <= 0x69)
    return std::string(1, char('0' + virtual_key - 0x60));
  if (virtual_key >= 0x70 && virtual_key <= 0x87) return "F" + std::to_string(virtual_key - 0x6F);
  if (const KeyName* named = named_key(virtual_key)) return shift ? named->shifted : named->key;
  return "Unidentified";
}

std::optional<KeyInput> key_input(unsigned message, uint32_t virtual_key, uint32_t lparam,
                                  const Modifiers& modifiers) {
  const bool down = message == msg::kKeyDown || message == msg::kSysKeyDown;
  const bool up = message == msg::kKeyUp || message == msg::kSysKeyUp;
  if (!down && !up) return std::nullopt;
  const bool extended = lparam & kExtendedKeyBit;
  KeyInput input;
  // Text arrives with the character messages that follow, as on Windows.
  input.kind = down ? KeyInput::Kind::kRawKeyDown : KeyInput::Kind::kKeyUp;
  input.key = key_name(virtual_key, modifiers.shift);
  input.code = key_code_name(virtual_key, extended);
  input.windows_virtual_key_code = static_cast<int>(virtual_key);
  input.native_virtual_key_code = static_cast<int>(virtual_key);
  input.modifiers = modifiers.bits();
  input.auto_repeat = down && (lparam & kPreviousStateBit);
  input.is_keypad = is_numpad(virtual_key, extended);
  input.is_system_key = message == msg::kSysKeyDown || message == msg::kSysKeyUp;
  input.location = key_location(virtual_key, lparam);
  return input;
}

std::optional<std::string> Utf16Text::push(uint16_t unit) {
  std::string out;
  if (is_high_surrogate(unit)) {
    // A high surrogate waiting for its pair that gets another one is lost.
    if (high_) append_utf8(out, kReplacement);
    high_ = unit;
    if (out.empty()) return std::nullopt;
    return out;
  }
  if (is_low_surrogate(unit)) {
    if (!high_) {
      append_utf8(out, kReplacement);
      return out;
    }
    append_utf8(out, 0x10000 + ((uint32_t(*high_) - 0xD800) << 10) + (unit - 0xDC00));
    high_.reset();
    return out;
  }
  if (high_) append_utf8(out, kReplacement);
  high_.reset();
  append_utf8(out, unit);
  return out;
}

KeyInput char_input(std::string text, const Modifiers& modifiers) {
  KeyInput input;
  input.kind = KeyInput::Kind::kChar;
  input.key = text;
  input.unmodified_text = text;
  input.text = std::move(text);
  input.modifiers = modifiers.bits();
  return input;
}

double device_scale(unsigned dpi) { return dpi == 0 ? 1.0 : dpi / 96.0; }

}  // namespace orvix::chromium::shell
