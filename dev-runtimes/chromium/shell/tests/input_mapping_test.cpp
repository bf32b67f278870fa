#include "dev-runtimes/chromium/shell/input_mapping.h"

#include <gtest/gtest.h>

namespace orvix::chromium::shell {
namespace {

uint32_t wheel_wparam(int delta, uint32_t keys = 0) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16) | keys;
}

TEST(MouseInput, ButtonMessagesMapToKindButtonAndClicks) {
  struct Case {
    unsigned message;
    uint32_t wparam;
    int counted;
    MouseInput::Kind kind;
    MouseButton button;
    int buttons;
    int click_count;
  };
  const Case cases[] = {
      {msg::kMouseMove, 0, 0, MouseInput::Kind::kMove, MouseButton::kNone, 0, 0},
      {msg::kMouseMove, msg::kMkLButton | msg::kMkRButton, 0, MouseInput::Kind::kMove,
       MouseButton::kNone, kButtonsLeft | kButtonsRight, 0},
      {msg::kLButtonDown, msg::kMkLButton, 1, MouseInput::Kind::kDown, MouseButton::kLeft,
       kButtonsLeft, 1},
      {msg::kLButtonDown, msg::kMkLButton, 3, MouseInput::Kind::kDown, MouseButton::kLeft,
       kButtonsLeft, 3},
      {msg::kLButtonUp, 0, 1, MouseInput::Kind::kUp, MouseButton::kLeft, 0, 1},
      {msg::kLButtonDblClk, msg::kMkLButton, 0, MouseInput::Kind::kDown, MouseButton::kLeft,
       kButtonsLeft, 2},
      {msg::kRButtonDown, msg::kMkRButton, 1, MouseInput::Kind::kDown, MouseButton::kRight,
       kButtonsRight, 1},
      {msg::kMButtonUp, 0, 1, MouseInput::Kind::kUp, MouseButton::kMiddle, 0, 1},
      {msg::kXButtonDown, (1u << 16) | msg::kMkXButton1, 1, MouseInput::Kind::kDown,
       MouseButton::kBack, kButtonsBack, 1},
      {msg::kXButtonUp, 2u << 16, 1, MouseInput::Kind::kUp, MouseButton::kForward, 0, 1},
  };
  for (const auto& c : cases) {
    auto input = mouse_input(c.message, c.wparam, 40, 30, c.counted, Modifiers{});
    ASSERT_TRUE(input) << std::hex << c.message;
    EXPECT_EQ(input->kind, c.kind) << std::hex << c.message;
    EXPECT_EQ(input->button, c.button) << std::hex << c.message;
    EXPECT_EQ(input->buttons, c.buttons) << std::hex << c.message;
    EXPECT_EQ(input->click_count, c.click_count) << std::hex << c.message;
    EXPECT_EQ(input->x, 40);
    EXPECT_EQ(input->y, 30);
  }
  EXPECT_FALSE(mouse_input(msg::kMouseWheel, 0, 0, 0, 1, Modifiers{}));
  EXPECT_FALSE(mouse_input(msg::kKeyDown, 0, 0, 0, 1, Modifiers{}));
}

TEST(MouseInput, CarriesModifiers) {
  auto input = mouse_input(msg::kLButtonDown, msg::kMkLButton | msg::kMkControl, 1, 2, 1,
                           Modifiers{.shift = true, .control = true, .alt = true});
  ASSERT_TRUE(input);
  EXPECT_EQ(input->modifiers, kModifierShift | kModifierCtrl | kModifierAlt);
}

TEST(WheelInput, NotchesBecomePixelsInTheScrollDirection) {
  struct Case {
    unsigned message;
    int delta;
    double dx, dy;
  };
  const Case cases[] = {
      {msg::kMouseWheel, 120, 0, -100},  // away from the user: up
      {msg::kMouseWheel, -240, 0, 200},  // towards: down, two notches
      {msg::kMouseWheel, 60, 0, -50},    // a precise wheel's half notch
      {msg::kMouseHWheel, 120, 100, 0},  // tilted right
      {msg::kMouseHWheel, -120, -100, 0},
  };
  for (const auto& c : cases) {
    auto input = wheel_input(c.message, wheel_wparam(c.delta), 5, 6, Modifiers{});
    ASSERT_TRUE(input);
    EXPECT_DOUBLE_EQ(input->delta_x, c.dx) << c.delta;
    EXPECT_DOUBLE_EQ(input->delta_y, c.dy) << c.delta;
    EXPECT_EQ(input->x, 5);
    EXPECT_EQ(input->y, 6);
  }
  EXPECT_FALSE(wheel_input(msg::kMouseMove, 0, 0, 0, Modifiers{}));
}

TEST(KeyInput, VirtualKeysMapToDevToolsFields) {
  struct Case {
    uint32_t virtual_key;
    uint32_t lparam;
    bool shift;
    const char* key;
    const char* code;
    int location;
    bool keypad;
  };
  constexpr uint32_t kExtended = 1u << 24;
  const Case cases[] = {
      {'A', 0, false, "a", "KeyA", 0, false},
      {'A', 0, true, "A", "KeyA", 0, false},
      {'7', 0, false, "7", "Digit7", 0, false},
      {'7', 0, true, "&", "Digit7", 0, false},
      {0x0D, 0, false, "Enter", "Enter", 0, false},
      {0x0D, kExtended, false, "Enter", "NumpadEnter", 3, true},
      {0x08, 0, false, "Backspace", "Backspace", 0, false},
      {0x2E, kExtended, false, "Delete", "Delete", 0, false},
      {0x25, kExtended, false, "ArrowLeft", "ArrowLeft", 0, false},
      {0x20, 0, false, " ", "Space", 0, false},
      {0x10, 0x2Au << 16, false, "Shift", "ShiftLeft", 1, false},
      {0x10, 0x36u << 16, true, "Shift", "ShiftLeft", 2, false},
      {0x11, kExtended, false, "Control", "ControlRight", 2, false},
      {0x12, 0, false, "Alt", "AltLeft", 1, false},
      {0x63, 0, false, "3", "Numpad3", 3, true},
      {0x70, 0, false, "F1", "F1", 0, false},
      {0x7B, 0, false, "F12", "F12", 0, false},
      {0xBD, 0, true, "_", "Minus", 0, false},
      {0xDE, 0, true, "\"", "Quote", 0, false},
      {0xFF, 0, false, "Unidentified", "", 0, false},
  };
  for (const auto& c : cases) {
    auto input = key_input(msg::kKeyDown, c.virtual_key, c.lparam, Modifiers{.shift = c.shift});
    ASSERT_TRUE(input);
    EXPECT_EQ(input->kind, KeyInput::Kind::kRawKeyDown);
    EXPECT_EQ(input->key, c.key) << std::hex << c.virtual_key;
    EXPECT_EQ(input->code, c.code) << std::hex << c.virtual_key;
    EXPECT_EQ(input->location, c.location) << std::hex << c.virtual_key;
    EXPECT_EQ(input->is_keypad, c.keypad) << std::hex << c.virtual_key;
    EXPECT_EQ(input->windows_virtual_key_code, static_cast<int>(c.virtual_key));
    EXPECT_TRUE(input->text.empty());
  }
}

TEST(KeyInput, KindRepeatAndSystemKeysFollowTheMessage) {
  constexpr uint32_t kRepeat = 1u << 30;
  auto repeat = key_input(msg::kKeyDown, 'A', kRepeat, Modifiers{});
  ASSERT_TRUE(repeat);
  EXPECT_TRUE(repeat->auto_repeat);
  auto up = key_input(msg::kKeyUp, 'A', kRepeat | (1u << 31), Modifiers{});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, KeyInput::Kind::kKeyUp);
  EXPECT_FALSE(up->auto_repeat);
  auto system = key_input(msg::kSysKeyDown, 0x73, 1u << 29, Modifiers{.alt = true});
  ASSERT_TRUE(system);
  EXPECT_TRUE(system->is_system_key);
  EXPECT_EQ(system->code, "F4");
  EXPECT_EQ(system->modifiers, kModifierAlt);
  EXPECT_FALSE(key_input(msg::kMouseMove, 'A', 0, Modifiers{}));
}

TEST(Utf16Text, AssemblesCharactersFromCodeUnits) {
  struct Case {
    std::vector<uint16_t> units;
    std::string text;  // everything push() returned, joined
  };
  const Case cases[] = {
      {{u'a'}, "a"},
      {{0x4E2D, 0x6587}, "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文 from an IME, one unit each
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},          // U+1F600 as a surrogate pair
      {{0xDE00}, "\xEF\xBF\xBD"},                      // a lone low surrogate
      {{0xD83D, u'x'}, "\xEF\xBF\xBDx"},               // a high one without its pair
      {{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {{u'\r'}, "\r"},
  };
  for (const auto& c : cases) {
    Utf16Text assembler;
    std::string joined;
    for (uint16_t unit : c.units) {
      if (auto text = assembler.push(unit)) joined += *text;
    }
    EXPECT_EQ(joined, c.text);
  }
}

TEST(CharInput, CarriesTheTextAsACharEvent) {
  auto input = char_input("\xE4\xB8\xAD", Modifiers{});
  EXPECT_EQ(input.kind, KeyInput::Kind::kChar);
  EXPECT_EQ(input.text, "\xE4\xB8\xAD");
  EXPECT_EQ(input.unmodified_text, "\xE4\xB8\xAD");
}

TEST(DeviceScale, FollowsTheWindowDpi) {
  const std::pair<unsigned, double> cases[] = {
      {96, 1.0}, {120, 1.25}, {144, 1.5}, {192, 2.0}, {0, 1.0}};
  for (const auto& [dpi, scale] : cases) EXPECT_DOUBLE_EQ(device_scale(dpi), scale) << dpi;
}

}  // namespace
}  // namespace orvix::chromium::shell
