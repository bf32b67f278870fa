#!/usr/bin/env bash
# System test: the real executable on a machine without the web engine
# runtime (no loader library anywhere). The main window shows with its title,
# then the missing-runtime dialog; Return dismisses it, the process ends with
# exit code 101 and standard error carries the set-up failure.
# usage: webview_missing_runtime.sh <orvix-desktop.exe> [screenshot.png]
# Runs itself again under scripts/wine-env.sh when no display is set.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
export WINEPREFIX=${WINEPREFIX:-$here/../../build/wine-prefix}
export WINEDEBUG=-all
source "$here/webview_system_lib.sh"

exe=$1
screenshot=${2:-}
dir=$(stage_executable "$exe")
trap 'rm -rf "$dir"' EXIT

# The loader is also looked for in the current folder; start from the staging
# folder so only what this test put there can be found.
(cd "$dir" && exec wine "$dir/$(basename "$exe")") >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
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
echo "ok: window $main, dialog $dialog, exit 101"
