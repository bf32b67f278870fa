#!/usr/bin/env bash
# System tests of the real executable under Wine, each scenario on its own
# Xvfb display (large enough for a 150 % window) with a private prefix copy.
# usage: run-system-tests.sh <orvix-desktop.exe> <orvix-window-probe.exe>
#                            <failing-context.exe> <failing-webview.exe>
#                            [<runtime folder> <register-runtime.sh>]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

exe=$1 probe_exe=$2 failing_context=$3 failing_webview=$4 runtime=${5:-} register=${6:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-system.XXXXXX")
export WINEPREFIX=$work/prefix
trap 'stop_prefix "$WINEPREFIX"; rm -rf "$work"' EXIT
make_prefix "$WINEPREFIX" || exit 1

# The client runs from its own folder, with the runtime test double
# registered in the prefix when one is given (without a runtime the client
# stops at its dialog). The registry reaches the prefix's files when its
# server ends.
mkdir -p "$work/app"
cp "$exe" "$work/app/orvix-desktop.exe"
if [ -n "$runtime" ]; then
  "$register" "$runtime" || { echo "registering $runtime failed" >&2; exit 1; }
  wineserver -w
fi
client="$work/app/orvix-desktop.exe"

failures=0
probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
value() { sed -n "s/^$1=//p"; }
# The images the window manager is offered for a window, as "WxH" words.
icon_sizes() {
  xprop -id "$1" _NET_WM_ICON 2>/dev/null | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | xargs
}

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}

# Scenario: the window at a DPI, its size limit, closed with WM_CLOSE.
window_at_dpi() {
  local dpi=$1 client_size=$2 min_size=$3
  set_dpi "$dpi"
  wine cmd /c exit >/dev/null 2>&1 </dev/null  # start the server with the display set
  wine "$client" 2>"$work/stderr-$dpi.txt" &
  local pid=$!
  local id
  id=$(wait_for_window 30) || { check "window appears at $dpi dpi" yes no; kill $pid; return; }
  check "X window title at $dpi dpi" "$kTitle" "$(xdotool getwindowname "$id")"
  local facts
  facts=$(probe probe)
  check "window title at $dpi dpi" "$kTitle" "$(value title <<<"$facts")"
  check "client area at $dpi dpi" "$client_size" "$(value client <<<"$facts")"
  contains "a 16x16 window icon at $dpi dpi" "16x16" "$(icon_sizes "$id")"
  check "shrinking stops at the minimum at $dpi dpi" "$min_size" "$(probe shrink | value client)"
  if [ "$dpi" = 96 ] && [ -n "${ORVIX_SCREENSHOT:-}" ]; then import -window root "$ORVIX_SCREENSHOT"; fi
  probe close >/dev/null
  wait_for_exit $pid 20
  check "WM_CLOSE ends the process with 0 at $dpi dpi" 0 $?
  check "nothing on standard error at $dpi dpi" "" "$(cat "$work/stderr-$dpi.txt")"
}

alt_f4() {
  set_dpi 96
  wine "$client" 2>/dev/null &
  local pid=$!
  local id
  id=$(wait_for_window 30) || { check "window appears for Alt+F4" yes no; kill $pid; return; }
  xdotool windowfocus --sync "$id"
  xdotool key alt+F4
  wait_for_exit $pid 20
  check "Alt+F4 ends the process with 0" 0 $?
}

failing_context_build() {
  local err="$work/stderr-context.txt"
  wine "$failing_context" 2>"$err" &
  local pid=$!
  wait_for_exit $pid 30
  check "context failure exits with 101" 101 $?
  local text
  text=$(tr -d '\r' <"$err")
  contains "context thread reports its own failure" \
    "fatal error in thread 'generated velmora-shell context creation'" "$text"
  contains "the report names the failure" "context constructor failed on purpose (test build)" "$text"
  check "then the fixed line, last" 'the generated velmora-shell `Context` panicked during creation' \
    "$(tail -n 1 <<<"$text")"
  check "no window was created" "" "$(xdotool search --name '^VelmoraAI' 2>/dev/null)"
}

failing_webview_build() {
  local err="$work/stderr-webview.txt"
  wine "$failing_webview" 2>"$err" &
  local pid=$!
  local seen=no
  wait_for_window 20 >/dev/null && seen=yes
  check "the window is shown before the web view fails" yes "$seen"
  wait_for_exit $pid 30
  check "web view failure exits with 101" 101 $?
  local text
  text=$(tr -d '\r' <"$err")
  contains "reported by the main thread" "fatal error in thread 'main'" "$text"
  contains "with the setup message" "Failed to setup app: web view refused on purpose (test build)" "$text"
}

export ORVIX_SCREENSHOT="${ORVIX_SCREENSHOT:-}" client probe_exe failing_context failing_webview work kTitle

for scenario in "window_at_dpi 96 1280x860 960x640" "window_at_dpi 144 1920x1290 1440x960" \
                "alt_f4" "failing_context_build" "failing_webview_build"; do
  echo "# $scenario"
  out=$(xvfb-run -a -n "$XVFB_FIRST" -s "$kScreen" bash -c "failures=0; $(declare -f check contains probe value icon_sizes set_dpi window_at_dpi alt_f4 failing_context_build failing_webview_build wait_for_window wait_for_exit); $scenario; exit \$failures" 2>&1)
  status=$?
  echo "$out"
  failures=$((failures + status))
  WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 || true
done
echo "system tests: $failures failed"
[ "$failures" -eq 0 ]
