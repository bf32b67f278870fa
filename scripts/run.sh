#!/usr/bin/env bash
# Builds the client and starts it.
#
# usage: scripts/run.sh [--linux | --no-runtime]
#
# With a display of your own ($DISPLAY set before the script starts) the
# client stays open until you close it; the script then prints its exit code.
# Without one, the script starts a private Xvfb display, waits for the page,
# saves a screenshot of the client's window, prints its path, closes the
# client and prints its exit code.
#
# By default the Windows client runs under Wine, with the Chromium-backed
# development runtime registered in a private prefix of the run's own
# (build/run-prefix, a copy of the checkout's), so the client shows a real
# page: the service's home page with a network, Chromium's own error page for
# it without one. With --no-runtime no runtime is registered: the client shows
# its missing-runtime dialog over the (empty) main window; without a display
# the screenshot shows both, and closing the dialog ends the client with exit
# code 101.
#
# --linux builds and starts the Linux edition (GTK and WebKitGTK): the
# service's home page with a network, WebKit's own error page without one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
edition=windows
runtime=yes
case "${1:-}" in
  "") ;;
  --no-runtime) runtime=no ;;
  --linux) edition=linux ;;
  *) echo "usage: scripts/run.sh [--linux | --no-runtime]" >&2; exit 2 ;;
esac
# Decided before anything else can set DISPLAY: only a display the person
# brought is one somebody is looking at.
person_display=${DISPLAY:-}

"$root/scripts/setup.sh"
mkdir -p "$root/build/screenshots"
shot=$root/build/screenshots/orvix-desktop-$edition-$(date +%Y%m%d-%H%M%S).png

# Waits for a visible window whose title starts with the product's name;
# prints its id.
wait_for_window() {
  local pid=$1 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^VelmoraAI' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "run: the client's window did not appear" >&2
  return 1
}

# Saves the window once the page has painted something besides a plain
# background. Under Wine the window holds the frame and title Wine draws, with
# colours of their own, so only its middle counts (crop, e.g. 90%x90%); a GTK
# window is its client area. An engine starts and loads in seconds; an
# unreachable site takes longer, until its error page.
screenshot_page() {
  local id=$1 crop=$2
  for _ in $(seq 180); do
    import -window "$id" "$shot" 2>/dev/null &&
      [ "$(convert "$shot" -gravity center -crop "$crop+0+0" -format %k info: 2>/dev/null ||
        echo 0)" -gt 8 ] && break
    sleep 0.5
  done
  sleep 1
  import -window "$id" "$shot"
  echo "screenshot: $shot"
}

# Waits for the client to end and prints its exit code.
report_exit() {
  local pid=$1 code=0
  wait "$pid" || code=$?
  echo "client exit code: $code"
}

# ---- Linux edition -------------------------------------------------------

run_linux() {
  local build=${ORVIX_RUN_BUILD_DIR:-$root/build/linux}
  if [ -z "${ORVIX_RUN_BUILD_DIR:-}" ]; then
    cmake --preset linux >/dev/null
  fi
  cmake --build "$build" --target orvix-desktop orvix-x11-close
  export exe=$build/app/orvix-desktop close_tool=$build/tests/system/orvix-x11-close
  if [ -n "$person_display" ]; then
    "$exe" &
    report_exit $!
    return
  fi
  export shot root
  # A private session bus too, ended with the run: without one GLib would
  # start a bus of its own that outlives the client.
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" dbus-run-session -- bash -c \
    "$(declare -f wait_for_window screenshot_page report_exit show_linux_client); show_linux_client"
}

# On the private display: no desktop session, so no accessibility bus either.
show_linux_client() {
  NO_AT_BRIDGE=1 "$exe" &
  local pid=$! id
  id=$(wait_for_window "$pid") || { kill "$pid" 2>/dev/null; report_exit "$pid"; return 1; }
  screenshot_page "$id" 100%x100%
  "$close_tool" "$id" || true  # as a window manager's close button does
  report_exit "$pid"
}

# ---- Windows client under Wine ------------------------------------------

run_windows() {
  local build=${ORVIX_RUN_BUILD_DIR:-$root/build/windows}
  if [ -z "${ORVIX_RUN_BUILD_DIR:-}" ]; then
    cmake --preset windows >/dev/null
  fi
  local targets=(orvix-desktop orvix-window-probe)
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
    local folders=("$build"/dev-runtimes/chromium/[0-9]*.[0-9]*.[0-9]*.[0-9]*)
    "$root/scripts/wine-env.sh" run "$root/dev-runtimes/register-runtime.sh" "${folders[0]}"
  fi

  export exe=$build/app/orvix-desktop.exe
  export probe=$build/tests/system/orvix-window-probe.exe
  export shot runtime
  local show=show_windows_client
  [ -n "$person_display" ] && show=run_windows_client
  "$root/scripts/wine-env.sh" run bash -c \
    "$(declare -f wait_for_window screenshot_page report_exit run_windows_client show_windows_client); $show"
}

# On the person's display: the person closes the client (and answers a
# missing-runtime dialog).
run_windows_client() {
  wine "$exe" &
  report_exit $!
}

show_windows_client() {
  wine cmd /c exit >/dev/null 2>&1 </dev/null  # the server, started with the display set
  wine "$exe" &
  local pid=$! id
  id=$(wait_for_window "$pid") || { kill "$pid"; return 1; }
  if [ "$runtime" = yes ]; then
    screenshot_page "$id" 90%x90%
  else
    sleep 2  # let the window and the dialog paint
    import -window root "$shot"
    echo "screenshot: $shot"
  fi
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
  report_exit "$pid"
}

"run_$edition"
