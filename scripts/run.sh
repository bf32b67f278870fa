#!/usr/bin/env bash
# Builds orvix-desktop.exe, starts it under Wine on $DISPLAY (or on a private
# Xvfb display when there is none), saves a screenshot of its window, prints
# its path and closes the client again.
#
# usage: scripts/run.sh [--no-runtime]
#
# By default the Chromium-backed development runtime is registered in a
# private prefix of the run's own (build/run-prefix, a copy of the checkout's),
# so the client shows a real page: the service's home page with a network,
# Chromium's own error page for it without one.
# With --no-runtime no runtime is registered: the client shows its
# missing-runtime dialog over the (empty) main window; the screenshot shows
# both, and closing the dialog ends the client with exit code 101.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIX_RUN_BUILD_DIR:-$root/build/windows}
runtime=yes
case "${1:-}" in
  "") ;;
  --no-runtime) runtime=no ;;
  *) echo "usage: scripts/run.sh [--no-runtime]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
if [ -z "${ORVIX_RUN_BUILD_DIR:-}" ]; then
  cmake --preset windows >/dev/null
fi
targets=(orvix-desktop orvix-window-probe)
[ "$runtime" = no ] || targets+=(chromium_runtime)
cmake --build "$build" --target "${targets[@]}"

# The run's own prefix: a runtime registered here never reaches the tests,
# which copy the checkout's prefix.
export WINEPREFIX=$root/build/run-prefix
if [ -d "$WINEPREFIX" ]; then WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 || true; fi
rm -rf "$WINEPREFIX"
cp -a "$root/build/wine-prefix" "$WINEPREFIX"
if [ "$runtime" = yes ]; then
  # The versioned runtime folder the build laid out.
  folders=("$build"/dev-runtimes/chromium/[0-9]*.[0-9]*.[0-9]*.[0-9]*)
  "$root/scripts/wine-env.sh" run "$root/dev-runtimes/register-runtime.sh" "${folders[0]}"
fi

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
  if [ "$runtime" = yes ]; then
    # Chromium starts and loads in seconds (an unreachable site takes longer,
    # until its error page): wait until the page has painted something
    # besides a plain background.
    for _ in $(seq 180); do
      # The client area only (the frame and title have colours of their own).
      import -window "$id" "$shot" 2>/dev/null &&
        [ "$(convert "$shot" -gravity center -crop 90%x90%+0+0 -format %k info: 2>/dev/null ||
          echo 0)" -gt 8 ] && break
      sleep 0.5
    done
    sleep 1
  else
    sleep 2  # let the window (and a dialog, if any) paint
  fi
  import -window "$id" "$shot"
  [ "$runtime" = yes ] || import -window root "$shot"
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

export exe probe shot runtime
"$root/scripts/wine-env.sh" run bash -c "$(declare -f show_client); show_client"
