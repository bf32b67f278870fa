# shellcheck shell=bash
# The browser keys and a page's full screen, by real key and button events on
# the real client (sourced by client_webkit.sh inside its world, after its
# helpers). One session on the keys page: F5 and Ctrl+R reload, Ctrl+Shift+R
# and Ctrl+F5 reload past the cache (the site sees the request's cache
# headers), a page that cancels F5 keeps it, Alt+Left/Alt+Right and the side
# buttons 8/9 go through history, Ctrl+P opens the print dialog, Ctrl+F opens
# the find bar, which takes the typing until Escape; then the full-screen page
# asked by a real click, with the window's geometry unchanged.

# press <keys...>: real key events to the focused client window.
press() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key --window "$main" "$@"
}

# shown_after <what> <keys...>: presses the keys and waits for the page to be
# shown again; checks how it came ($1) and prints where it is.
shown_after() {
  local how=$1
  shift
  press "$@"
  wait_report keys-shown
  check "$* shows the page again by $how" "$how" "$(report_value .figures.how)"
}

# A reload that may use the cache asks the site to revalidate at most; one
# from the network says no-cache.
cache_of_keys_page() { site "https://127.0.0.1:$port/control/cache/s/keys.html"; }

echo "== session: browser keys"
start_client "$exe"
site_go "/s/keys.html?at=one"
wait_report keys-shown
loads=$(site_hits /s/keys.html)
for key in F5 ctrl+r; do
  shown_after reload "$key"
  check "$key fetched the page once more" $((loads + 1)) "$(site_hits /s/keys.html)"
  loads=$(site_hits /s/keys.html)
  check "$key may use the cache (no no-cache)" no \
    "$(grep -q no-cache <<<"$(cache_of_keys_page)" && echo yes || echo no)"
done
for key in ctrl+shift+r ctrl+F5; do
  shown_after reload "$key"
  check "$key fetched the page once more" $((loads + 1)) "$(site_hits /s/keys.html)"
  loads=$(site_hits /s/keys.html)
  check "$key fetched the page past the cache" "no-cache|no-cache" "$(cache_of_keys_page)"
done

# The page keeps F5; Ctrl+R after it is the one reload, so an F5 that got
# through would show as a second one.
press k
wait_report keys-keeping
press F5
wait_report keys-kept
shown_after reload ctrl+r
check "the F5 the page kept did not reload it" $((loads + 1)) "$(site_hits /s/keys.html)"

# Ctrl+P: GTK's print dialog, modal to the window; closed as a user closes it.
press ctrl+p
dialog=
for _ in $(seq 300); do
  dialog=$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 0.2
done
check "Ctrl+P opens the print dialog" yes "$([ -n "$dialog" ] && echo yes || echo no)"
[ -n "$dialog" ] && "$x11_close" "$dialog"
for _ in $(seq 100); do
  [ -z "$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null)" ] && break
  sleep 0.2
done

# Ctrl+F: the page sees it first, then typing goes to the find bar, not the
# page, until Escape.
press s
wait_report keys-seen
press ctrl+f
xdotool type --delay 50 velmora
find_shot=$world/find-bar.png
import -window "$main" "$find_shot" 2>/dev/null
press Escape s
wait_report keys-seen
check "the page saw Ctrl+F, none of the find bar's typing, then its own key" "Control f s" \
  "$(report_value .figures.keys)"
[ -n "${ORVIX_KEEP_SHOTS:-}" ] && cp "$find_shot" "$ORVIX_KEEP_SHOTS/"

# History: the site's next path as a new entry, then back and forward by
# keys and by the side buttons.
site_go "/s/keys.html?at=two"
press n
wait_report keys-shown
check "the page went on to its second entry" "?at=two" "$(report_value .figures.at)"
eval "$(xdotool getwindowgeometry --shell "$main")"
for step in "alt+Left ?at=one" "alt+Right ?at=two" "button8 ?at=one" "button9 ?at=two"; do
  set -- $step
  case $1 in
    button*)
      xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click "${1#button}"
      ;;
    *) press "$1" ;;
  esac
  wait_report keys-shown
  check "$1 goes through history to $2" "$2" "$(report_value .figures.at)"
done

# Full screen inside the window. A window manager is what would turn the
# window full screen (a bare X server ignores the request), so one manages
# the window for this part.
site_go /s/fullscreen.html
press n
wait_report fullscreen-ready
openbox --sm-disable >"$world/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
check "a window manager manages the window" yes \
  "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && echo yes || echo no)"
before=$(xdotool getwindowgeometry "$main")
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_report fullscreen-in
check "the window keeps its place and size in full screen" "$before" \
  "$(xdotool getwindowgeometry "$main")"
press x
wait_report fullscreen-out
check "the window keeps its place and size after full screen" "$before" \
  "$(xdotool getwindowgeometry "$main")"
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
alive "the browser keys"
close_window
