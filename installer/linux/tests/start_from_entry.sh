#!/usr/bin/env bash
# Inside the private world, on a display: serves the fixture page for the
# service's address, starts the desktop entry's Exec line as the user of
# $home, waits until the page has been shown (its mark arrives), checks the
# window's class against the entry's StartupWMClass, closes the window as a
# window manager does and expects exit code 0 with no process left behind.
# Environment: exec_line wm_class home src work, and the world's cert/key.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

coproc server { exec python3 -u "$src/tools/load-bench/load_bench.py" --serve \
  --cert "$ORVIX_WORLD_CERT" --key "$ORVIX_WORLD_KEY"; }
server_pid=$server_PID
trap 'kill "$server_pid" 2>/dev/null || true' EXIT

# shellcheck disable=SC2086  # the Exec line is a command line
env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" NO_AT_BRIDGE=1 \
  setsid $exec_line >"$work/client.log" 2>&1 &
client=$!

# Faults, not timings: the page's mark within 60 s, the window's exit within 30 s.
read -r -t 60 line <&"${server[0]}" && [ "$line" = mark ] ||
  { cat "$work/client.log" >&2; fail "the page was not shown within 60 s"; }
window=$(xdotool search --onlyvisible --pid "$client" 2>/dev/null | head -n1 || true)
[ -n "$window" ] || window=$(xdotool search --onlyvisible --name '^VelmoraAI' | head -n1)
[ -n "$window" ] || fail "no visible window"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
[ "$class" = "$wm_class" ] || fail "window class \"$class\", desktop entry StartupWMClass \"$wm_class\""
import -window "$window" "$work/page.png" 2>/dev/null || true

"$src/scripts/x11-close-window.py" "$window"
for _ in $(seq 150); do kill -0 "$client" 2>/dev/null || break; sleep 0.2; done
kill -0 "$client" 2>/dev/null && { kill -9 -- -"$client" 2>/dev/null; fail "the client did not exit within 30 s"; }
code=0
wait "$client" || code=$?
[ "$code" = 0 ] || { cat "$work/client.log" >&2; fail "exit code $code"; }
sleep 1
left=$(pgrep -s "$client" || true)
[ -z "$left" ] || { pkill -9 -s "$client" || true; fail "processes left behind: $left"; }
echo "shown, window class $class, closed with exit code 0"
