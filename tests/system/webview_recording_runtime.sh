#!/usr/bin/env bash
# System test: the real executable finds the recording runtime double the way
# it finds the real runtime, with no WebView2Loader.dll anywhere, or uses a
# loader library beside it. The client starts, creates its web view,
# navigates to the home page; Alt+F4 ends the process with 0.
#   registered  the runtime folder registered per user, stable channel
#   variable    nothing registered; WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names it
#   beside      nothing registered; the stand-in WebView2Loader.dll beside the
#               executable is the loader (it brings the double itself)
#   elevated    the runtime registered, and also named by the variable, and the
#               stand-in loader beside the executable, in a folder the user can
#               write: the client running elevated uses neither of the two
# The variable and the loader library beside the client are what a user sets
# for the client: those cases start it as a user does, with the standard
# token ($ORVIX_AS_STANDARD_USER), where Wine would give it an elevated one.
# Each run has a private copy of the Wine prefix.
# usage: webview_recording_runtime.sh <mode> <orvix-desktop.exe> <runtime folder>
#                                     <register-runtime.sh> [stand-in WebView2Loader.dll]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
source "$here/lib.sh"
source "$here/webview_system_lib.sh"

mode=$1 exe=$2 runtime=$3 register=$4 loader=${5:-}
dir=$(stage_executable "$exe")
export WINEPREFIX=$dir/prefix
trap 'stop_prefix "$WINEPREFIX"; rm -rf "$dir"' EXIT
make_prefix "$WINEPREFIX" || fail "no prefix to copy"
wine cmd /c exit >/dev/null 2>&1 </dev/null  # start the server with the display set

journal="$dir/journal.txt"
export VELMORA_FAKE_WEBVIEW2_JOURNAL
VELMORA_FAKE_WEBVIEW2_JOURNAL=$(winepath -w "$journal")
expected_entries=()
unexpected_entries=()
launcher=()
as_standard_user() {
  [ -f "${ORVIX_AS_STANDARD_USER:-}" ] || fail "ORVIX_AS_STANDARD_USER names no program"
  launcher=("$ORVIX_AS_STANDARD_USER")
}
case $mode in
  registered)
    "$register" "$runtime" || fail "registering $runtime failed"
    # The installed kind (0), found through the registry.
    expected_entries=("Runtime.CreateWebViewEnvironmentWithOptionsInternal(1, 0, ")
    ;;
  variable)
    export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
    WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=$(winepath -w "$runtime")
    # The redistributable kind (1), a fixed folder.
    expected_entries=("Runtime.CreateWebViewEnvironmentWithOptionsInternal(1, 1, ")
    as_standard_user
    ;;
  beside)
    [ -f "$loader" ] || fail "no stand-in loader library given"
    cp "$loader" "$dir/WebView2Loader.dll"
    expected_entries=("Loader.GetAvailableCoreWebView2BrowserVersionString(null)")
    as_standard_user
    ;;
  elevated)
    [ -f "$loader" ] || fail "no stand-in loader library given"
    "$register" "$runtime" || fail "registering $runtime failed"
    export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
    WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=$(winepath -w "$runtime")
    cp "$loader" "$dir/WebView2Loader.dll"
    # The installed kind (0) through the registry; the loader is our own.
    expected_entries=("Runtime.CreateWebViewEnvironmentWithOptionsInternal(1, 0, ")
    unexpected_entries=("Loader.GetAvailableCoreWebView2BrowserVersionString" "Runtime.CreateWebViewEnvironmentWithOptionsInternal(1, 1, ")
    ;;
  *) fail "unknown mode $mode" ;;
esac
expected_entries+=("Environment10.CreateCoreWebView2ControllerWithOptions(host)"
  "WebView.add_WebResourceRequested()" "Controller.put_IsVisible(1)")

# Started from its own folder, so the current folder holds nothing else.
program=$dir/$(basename "$exe")
[ ${#launcher[@]} -gt 0 ] && program=$(winepath -w "$program")
bash -c 'cd "$1" && shift && exec wine "$@"' _ "$dir" "${launcher[@]}" "$program" \
  >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
pid=$!

main=$(wait_for_window '^VelmoraAI' 60) || fail "main window did not appear"
for _ in $(seq 120); do
  grep -qF "WebView.Navigate(https://velmora.ai/)" "$journal" 2>/dev/null && break
  sleep 0.25
done
grep -qF "WebView.Navigate(https://velmora.ai/)" "$journal" 2>/dev/null || {
  cat "$journal" "$dir/stderr.txt" >&2
  fail "no navigation to the home page"
}
for entry in "${expected_entries[@]}"; do
  grep -qF "$entry" "$journal" || { cat "$journal" >&2; fail "journal lacks $entry"; }
done
for entry in "${unexpected_entries[@]}"; do
  grep -qF "$entry" "$journal" && { cat "$journal" >&2; fail "journal has $entry"; }
done

xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --window "$main" alt+F4 2>/dev/null
wait_for_exit "$pid" 30 || fail "process did not end after closing the window"
[ "$EXIT_CODE" = 0 ] || {
  cat "$dir/stderr.txt" >&2
  cat "$journal" >&2; fail "exit code $EXIT_CODE, expected 0"
}
grep -qF "Controller.Close()" "$journal" || fail "the controller was not closed"
echo "ok ($mode): window $main navigated and closed, exit 0"
