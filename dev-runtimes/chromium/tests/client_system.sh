#!/usr/bin/env bash
# System test: the real client with this runtime registered per user in a
# private copy of the Wine prefix, and the service's host played by the
# fixture site's plain page. The page is painted into the client window, a
# real click (xdotool) reaches it and repaints it, Alt+F4 ends the client
# with 0, and no Chromium process is left.
# usage: client_system.sh <orvix-desktop.exe> <runtime folder> <register-runtime.sh>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../../scripts/wine-env.sh" run bash "$0" "$@"
fi
system=$here/../../../tests/system
source "$system/lib.sh"
source "$system/webview_system_lib.sh"
source "$here/scenario_lib.sh"

start_session "$@"

# The colour at the middle of the client area, as "r g b" (0-255).
center_color() {
  local shot=$dir/shot.png
  import -window "$main" "$shot" 2>/dev/null || return 1
  local w h
  read -r w h < <(identify -format '%w %h' "$shot")
  convert "$shot" -format '%[fx:int(255*p{'$((w / 2))','$((h / 2))'}.r)] %[fx:int(255*p{'$((w / 2))','$((h / 2))'}.g)] %[fx:int(255*p{'$((w / 2))','$((h / 2))'}.b)]' info:
}
# Waits up to $4 seconds for the middle to show about (r, g, b).
wait_for_color() {
  local deadline=$((SECONDS + $4)) seen=
  while [ $SECONDS -lt $deadline ]; do
    seen=$(center_color) || true
    read -r r g b <<<"${seen:-0 0 0}"
    if [ $((r - $1)) -le 8 ] && [ $(($1 - r)) -le 8 ] && [ $((g - $2)) -le 8 ] &&
       [ $(($2 - g)) -le 8 ] && [ $((b - $3)) -le 8 ] && [ $(($3 - b)) -le 8 ]; then
      return 0
    fi
    sleep 0.5
  done
  echo "last colour seen: $seen" >&2
  return 1
}

wait_for_color 200 40 120 120 || {
  cat "$stderr_file" >&2
  fail "the fixture page was not painted in the client window"
}
cp "$dir/shot.png" "${ORVIX_SCREENSHOT:-/dev/null}" 2>/dev/null || true

# A real click in the client area turns the page green.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_for_color 40 200 120 60 || fail "the click did not reach the page"

end_with_alt_f4
finish
