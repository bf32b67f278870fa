#!/usr/bin/env bash
# System test: the real executable with the runtime test double installed as
# WebView2Loader.dll beside it. The client starts, creates its web view,
# navigates to the home page; closing the window ends the process with 0.
# usage: webview_fake_runtime.sh <orvix-desktop.exe> <fake WebView2Loader.dll>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
export WINEPREFIX=${WINEPREFIX:-$here/../../build/wine-prefix}
export WINEDEBUG=-all
source "$here/webview_system_lib.sh"

exe=$1
loader=$2
dir=$(stage_executable "$exe")
trap 'rm -rf "$dir"' EXIT
cp "$loader" "$dir/WebView2Loader.dll"
journal="$dir/journal.txt"
# The loader is also looked for in the current folder; start from the staging
# folder so only what this test put there can be found.
VELMORA_FAKE_WEBVIEW2_JOURNAL=$(winepath -w "$journal") \
  bash -c 'cd "$1" && exec wine "$2"' _ "$dir" "$dir/$(basename "$exe")" >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
pid=$!

main=$(wait_for_window '^VelmoraAI' 60) || fail "main window did not appear"
for _ in $(seq 80); do
  grep -qF "WebView.Navigate(https://velmora.ai/)" "$journal" 2>/dev/null && break
  sleep 0.25
done
grep -qF "WebView.Navigate(https://velmora.ai/)" "$journal" 2>/dev/null || {
  cat "$journal" "$dir/stderr.txt" >&2
  fail "no navigation to the home page"
}
for entry in "Loader.GetAvailableCoreWebView2BrowserVersionString(null)" \
  "Environment10.CreateCoreWebView2ControllerWithOptions(host)" \
  "WebView.add_WebResourceRequested()" "Controller.put_IsVisible(1)"; do
  grep -qF "$entry" "$journal" || fail "journal lacks $entry"
done

xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --window "$main" alt+F4 2>/dev/null
wait_for_exit "$pid" 30 || fail "process did not end after closing the window"
[ "$EXIT_CODE" = 0 ] || {
  cat "$dir/stderr.txt" >&2
  cat "$journal" >&2; fail "exit code $EXIT_CODE, expected 0"
}
grep -qF "Controller.Close()" "$journal" || fail "the controller was not closed"
echo "ok: window $main navigated and closed, exit 0"
