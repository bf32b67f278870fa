// The values a web view takes from its window record and the shell's fixed
// choices, as plain data, so every decision over them can be tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvix::host {

enum class ScrollBarStyle { kDefault, kFluentOverlay };
enum class ColorScheme { kLight, kDark };

// A colour as the window record declares it: red, green, blue, alpha.
struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
};

// The engine's colour layout (alpha first); it accepts only alpha 0 or 255.
struct Argb {
  uint8_t a = 0;
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Argb&, const Argb&) = default;
};

struct WebViewOptions {
  std::string label = "main";
  std::string start_url;
  std::optional<std::string> user_agent;
  bool incognito = false;
  std::optional<std::string> proxy_url;
  std::optional<std::string> additional_browser_args;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<Rgba> background_color;
  bool transparent = false;
  bool javascript_disabled = false;
  std::optional<std::string> data_directory;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::kDefault;
  bool general_autofill_enabled = true;
  bool focus = true;
  bool drag_drop_enabled = true;
  // Fixed on in this product; kept as data so the "off" path stays testable.
  bool browser_accelerator_keys_enabled = true;
  bool autoplay = true;
};

// The default background handed to the engine, if any: transparent wins over
// a declared colour; a declared colour is made opaque unless fully clear,
// because the engine rejects partial alpha.
std::optional<Argb> default_background(const WebViewOptions& options);

}  // namespace orvix::host
