#!/usr/bin/env bash
# System tests of the start-up fault table that need no test-only build: the
# shipped executable under Wine, each case on its own Xvfb display with a
# private prefix copy. Each case checks the exit code and standard error.
#   profile folder that cannot be created -> 101, "Failed to setup app: " and
#                                            the I/O error, before any dialog
#   a quit message to the main thread     -> 0, nothing on standard error
# usage: fault_table.sh <orvix-desktop.exe> <orvix-quit-sender.exe> <runtime folder>
#                       <register-runtime.sh>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

exe=$1 quit_sender=$2 runtime=$3 register=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-faults.XXXXXX")
export WINEPREFIX=$work/prefix
trap 'stop_prefix "$WINEPREFIX"; rm -rf "$work"' EXIT

# The client alone; the quit case registers the runtime test double, which
# records what the engine was asked to do, in its own copy of the prefix.
mkdir -p "$work/app"
cp "$exe" "$work/app/orvix-desktop.exe"

# The profile folder's place is taken by a link to nowhere: its metadata
# cannot be read, so the client tries to create it, and that fails.
profile_folder_blocked() {
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  local local_app_data
  local_app_data=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")
  [ -d "$local_app_data" ] || { check "local application data folder found" yes no; return; }
  rm -rf "$local_app_data/com.orvix.desktop"
  ln -s /proc/velmora-no-such-folder/profile "$local_app_data/com.orvix.desktop"
  local err="$work/stderr-profile.txt"
  wine "$work/app/orvix-desktop.exe" 2>"$err" &
  local pid=$!
  # The folder comes before the runtime check: without a runtime registered,
  # a client that checked first would wait at its dialog and never exit.
  wait_for_exit $pid 40
  check "profile folder failure exits with 101, no dialog" 101 $?
  local text
  text=$(tr -d '\r' <"$err")
  contains "reported by the main thread" "fatal error in thread 'main'" "$text"
  contains "as a set-up failure with the I/O error" "Failed to setup app: " "$text"
  contains "the I/O error names the system's error" "(os error " "$text"
}

quit_message() {
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  "$register" "$runtime" || { check "the runtime is registered" yes no; return; }
  local journal="$work/journal.txt" err="$work/stderr-quit.txt"
  VELMORA_FAKE_WEBVIEW2_JOURNAL=$(winepath -w "$journal") \
    wine "$work/app/orvix-desktop.exe" 2>"$err" &
  local pid=$!
  wait_for_window 30 >/dev/null || {
    check "window appears" yes no
    kill $pid
    return
  }
  # The quit message is for the run loop, not for the web view's creation
  # (which fails on one): wait until the page is on its way.
  local deadline=$((SECONDS + 20))
  until grep -qF "WebView.Navigate(" "$journal" 2>/dev/null || [ $SECONDS -ge $deadline ]; do
    sleep 0.2
  done
  check "the web view navigated before the quit message" yes \
    "$(grep -qF "WebView.Navigate(" "$journal" 2>/dev/null && echo yes || echo no)"
  wine "$quit_sender" >/dev/null 2>&1
  check "the quit message was posted" 0 $?
  wait_for_exit $pid 20
  check "a quit message ends the process with 0" 0 $?
  check "nothing on standard error after a quit message" "" "$(tr -d '\r' <"$err")"
}

export work exe quit_sender runtime register
failures=0
for scenario in profile_folder_blocked quit_message; do
  echo "# $scenario"
  make_prefix "$WINEPREFIX" || exit 1
  out=$(xvfb-run -a -n "$XVFB_FIRST" -s "$kScreen" bash -c "failures=0; $(declare -f check contains \
    profile_folder_blocked quit_message wait_for_window wait_for_exit); $scenario; exit \$failures" 2>&1)
  status=$?
  echo "$out"
  failures=$((failures + status))
  stop_prefix "$WINEPREFIX"
done
echo "fault table: $failures failed"
[ "$failures" -eq 0 ]
