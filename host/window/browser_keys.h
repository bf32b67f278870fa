// What the browser keys and the mouse's side buttons do in a web view, as a
// Windows user has them: reload, reload from the network, history, print and
// find. Zoom keys and developer tools are not among them. Keys arrive here
// only after the page has had them and let them go.
#pragma once

#include <cstdint>

namespace orvix::host {

enum class BrowserAction { None, Reload, ReloadFromNetwork, Back, Forward, Print, Find };

// The modifiers that tell keys apart; Caps Lock, Num Lock and the like do
// not take part.
struct KeyModifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  // Super, Hyper or Meta: a key held with one of them belongs to the desktop.
  bool other = false;
};

// `keyval` is the key's X keysym with letters in lower case, as GDK gives it
// after gdk_keyval_to_lower.
BrowserAction browser_key_action(std::uint32_t keyval, KeyModifiers modifiers);

// Whether the engine hands this key back when the page lets it go. WebKit
// keeps every arrow key, handled or not (so that the window's own bindings
// never move the focus away from the page), so a browser key on an arrow
// must be taken before the page sees it.
bool engine_hands_back(std::uint32_t keyval);

// A mouse button's number as X counts them: 8 is the side button for back, 9
// the one for forward.
BrowserAction browser_button_action(unsigned button);

// What a key does inside the find bar's entry: Enter finds the next match,
// Shift+Enter the previous one, Escape closes the bar.
enum class FindBarAction { None, Next, Previous, Close };
FindBarAction find_bar_key_action(std::uint32_t keyval, KeyModifiers modifiers);

}  // namespace orvix::host
