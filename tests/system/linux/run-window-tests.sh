#!/usr/bin/env bash
# System tests of the real Linux executable, each scenario on its own Xvfb
# display with no window manager, a private HOME and no session bus.
# usage: run-window-tests.sh <orvix-desktop> <failing-context build> <orvix-x11-close>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../lib.sh"

client=$1 failing_context=$2 x11_close=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-linux-system.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS GDK_SCALE GDK_DPI_SCALE WAYLAND_DISPLAY
readonly kClass='"com.orvix.desktop", "com.orvix.desktop"'

failures=0

# The client's visible top-level window (GTK's own leader window, unmapped,
# carries the application name, not the title).
client_window() {
  local deadline=$((SECONDS + $1)) id=
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^VelmoraAI ·" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
# The images offered for the window, as "WxH" words.
icon_sizes() {
  xprop -id "$1" _NET_WM_ICON 2>/dev/null | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | xargs
}
inner_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
min_size() {
  xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p'
}
# Every process started by <pid>, children and their children.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# Scenario: the window at a GDK scale, asked to close as a window manager does.
window_at_scale() {
  local scale=$1 size=$2 minimum=$3
  # No accessibility bus on a test display: without this the client's own
  # toolkit warns that it found none.
  NO_AT_BRIDGE=1 GDK_SCALE=$scale "$client" 2>"$work/stderr-$scale.txt" &
  local pid=$!
  local id
  id=$(client_window 60) || {
    check "window appears at scale $scale" yes no
    # What there is to see: whether the client still runs, how it ended,
    # what it said.
    if kill -0 $pid 2>/dev/null; then
      echo "     the client still runs"
      kill $pid
    else
      wait $pid
      echo "     the client ended with exit code $?"
    fi
    sed 's/^/     | /' "$work/stderr-$scale.txt"
    return
  }
  check "title at scale $scale" "$kTitle" "$(xdotool getwindowname "$id")"
  check "inner size at scale $scale" "$size" "$(inner_size "$id")"
  check "minimum size at scale $scale" "$minimum" "$(min_size "$id")"
  check "WM_CLASS at scale $scale" "WM_CLASS(STRING) = $kClass" "$(xprop -id "$id" WM_CLASS)"
  check "window icons at scale $scale" "16x16 32x32 48x48 64x64 128x128" "$(icon_sizes "$id")"
  local children
  children=$(descendants $pid)
  "$x11_close" "$id"
  wait_for_exit $pid 20
  check "closing exits 0 at scale $scale" 0 $?
  # The client's own output. The web engine's page process logs through GLib
  # on its own account, in both of GLib's forms: with a log domain
  # ("(WebKitWebProcess:2): GLib-GObject-CRITICAL ..." when the window closes
  # while it is still starting) and without one ("** (WebKitWebProcess:2):
  # WARNING **: Can't connect to a11y bus ..." on a display with no session
  # bus, which NO_AT_BRIDGE does not reach inside the engine's sandbox). Those
  # lines are the engine's, not the client's.
  check "nothing on standard error at scale $scale" "" \
    "$(grep -v -E -e '^$' -e '^(\*\* )?\(WebKit[A-Za-z]*Process:[0-9]+\): ' "$work/stderr-$scale.txt")"
  # The web engine's processes end on their own once the client has gone,
  # a moment later.
  local left=
  for _ in $(seq 60); do
    left=
    for child in $children; do kill -0 "$child" 2>/dev/null && left+="$child "; done
    [ -z "$left" ] && break
    sleep 0.5
  done
  check "no process left behind at scale $scale" "" "$left"
}

# Scenario: the context constructor fails (test-only build): the context
# thread's report, then the main thread's line, exit 101, no window ever.
failing_context_build() {
  "$failing_context" 2>"$work/stderr-context.txt" &
  local pid=$!
  wait_for_exit $pid 30
  check "failing context exits 101" 101 $?
  local err
  err=$(cat "$work/stderr-context.txt")
  contains "context thread's report" \
    "fatal error in thread 'generated velmora-shell context creation'" "$err"
  contains "constructor's message" "context constructor failed on purpose (test build)" "$err"
  contains "main thread's line" "the generated velmora-shell \`Context\` panicked during creation" "$err"
  check "no window was created" "" "$(xdotool search --name '^VelmoraAI' 2>/dev/null)"
}

# Scenario: no display to open: building the application fails, with the
# report on standard error and exit 101.
no_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$client" 2>"$work/stderr-display.txt" &
  local pid=$!
  wait_for_exit $pid 30
  check "without a display exits 101" 101 $?
  local err
  err=$(cat "$work/stderr-display.txt")
  contains "report from the main thread" "fatal error in thread 'main'" "$err"
  contains "build failure" "error while running velmora-shell application: cannot open the display" "$err"
}

for scenario in "window_at_scale 1 1280x860 960x640" "window_at_scale 2 2560x1720 1920x1280" \
                "failing_context_build" "no_display"; do
  echo "# $scenario"
  out=$(xvfb-run -a -n "$XVFB_FIRST" -s "$kScreen" bash -c "failures=0; client=$client; failing_context=$failing_context; x11_close=$x11_close; work=$work; kTitle='$kTitle'; kClass='$kClass'; $(declare -f check contains client_window icon_sizes inner_size min_size descendants wait_for_exit window_at_scale failing_context_build no_display); $scenario; exit \$failures" 2>&1)
  status=$?
  echo "$out"
  failures=$((failures + status))
done
echo "linux window system tests: $failures failure(s)"
[ "$failures" -eq 0 ]
