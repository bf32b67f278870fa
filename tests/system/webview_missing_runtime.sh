#!/usr/bin/env bash
# System test: the real executable on a machine without the web engine
# runtime (nothing registered, in a private copy of the prefix). The main
# window shows with its title, then the missing-runtime dialog; Return
# dismisses it, the process ends with exit code 101 and standard error carries
# the set-up failure. Given a stand-in WebView2Loader.dll, that library sits
# in the current folder and in a folder on the search path, never beside the
# executable: it must not be loaded, so the outcome is the same.
# usage: webview_missing_runtime.sh <orvix-desktop.exe> [screenshot.png] [WebView2Loader.dll]
# Runs itself again under scripts/wine-env.sh when no display is set.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
source "$here/lib.sh"
source "$here/webview_system_lib.sh"

exe=$1
screenshot=${2:-}
loader=${3:-}
dir=$(stage_executable "$exe")
export WINEPREFIX=$dir/prefix
trap 'stop_prefix "$WINEPREFIX"; rm -rf "$dir"' EXIT
make_prefix "$WINEPREFIX" || fail "no prefix to copy"
wine cmd /c exit >/dev/null 2>&1 </dev/null  # start the server with the display set

current=$dir
journal="$dir/journal.txt"
if [ -n "$loader" ]; then
  mkdir -p "$dir/current" "$dir/on-path"
  cp "$loader" "$dir/current/WebView2Loader.dll"
  cp "$loader" "$dir/on-path/WebView2Loader.dll"
  current=$dir/current
  export WINEPATH VELMORA_FAKE_WEBVIEW2_JOURNAL
  WINEPATH=$(winepath -w "$dir/on-path")
  VELMORA_FAKE_WEBVIEW2_JOURNAL=$(winepath -w "$journal")
fi
(cd "$current" && exec wine "$dir/$(basename "$exe")") >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
pid=$!

main=$(wait_for_window '^VelmoraAI' 60) || fail "main window did not appear"
dialog=$(wait_for_window '^Error$' 30) || fail "missing-runtime dialog did not appear"
sleep 1
if [ -n "$screenshot" ]; then
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$screenshot" || fail "screenshot failed"
fi
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key --window "$dialog" Return 2>/dev/null

wait_for_exit "$pid" 30 || fail "process did not end after Return"
[ "$EXIT_CODE" = 101 ] || fail "exit code $EXIT_CODE, expected 101"
expected="Failed to setup app: Could not find the webview runtime, make sure it is installed"
grep -qF "$expected" "$dir/stderr.txt" || {
  cat "$dir/stderr.txt" >&2
  fail "standard error lacks: $expected"
}
[ ! -e "$journal" ] || fail "a loader library outside the executable's folder was loaded"
echo "ok: window $main, dialog $dialog, exit 101${loader:+, the loader library elsewhere ignored}"
