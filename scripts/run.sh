#!/usr/bin/env bash
# Builds orvix-desktop.exe, starts it under Wine on $DISPLAY (or on a private
# Xvfb display when there is none), saves a screenshot, prints its path and
# closes the client again.
# Without a WebView2 runtime in the Wine prefix the client shows its
# missing-runtime dialog over the (empty) main window; the screenshot shows
# both, and closing the dialog ends the client with exit code 101.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIX_RUN_BUILD_DIR:-$root/build/windows}

"$root/scripts/setup.sh"
if [ -z "${ORVIX_RUN_BUILD_DIR:-}" ]; then
  cmake --preset windows >/dev/null
fi
cmake --build "$build" --target orvix-desktop orvix-window-probe

exe=$build/app/orvix-desktop.exe
probe=$build/tests/system/orvix-window-probe.exe
mkdir -p "$root/build/screenshots"
shot=$root/build/screenshots/orvix-desktop-$(date +%Y%m%d-%H%M%S).png

show_client() {
  wine cmd /c exit >/dev/null 2>&1 </dev/null  # the server, started with the display set
  wine "$exe" &
  local pid=$! id=
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name '^VelmoraAI' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "run: the client's window did not appear" >&2; kill "$pid"; return 1; }
  sleep 2  # let the window (and a dialog, if any) paint
  import -window root "$shot"
  echo "screenshot: $shot"
  wine "$probe" close >/dev/null 2>&1 || true
  # A missing-runtime dialog holds the client until it is answered.
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    local dialog
    dialog=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -n1 || true)
    if [ -n "$dialog" ]; then
      xdotool windowfocus --sync "$dialog" 2>/dev/null || true
      xdotool key Return
    fi
    sleep 0.2
  done
  local code=0
  wait "$pid" || code=$?
  echo "client exit code: $code"
}

export exe probe shot
"$root/scripts/wine-env.sh" run bash -c "$(declare -f show_client); show_client"
