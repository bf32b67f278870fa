#!/usr/bin/env bash
# No Chromium outlives the client: a holder program starts the runtime's
# browser under Wine and ends in each way a client ends; afterwards no process
# of that browser may remain.
#   lifetime.sh <holder.exe> <EmbeddedBrowserWebView.dll>
set -euo pipefail
holder=$1
dll=$2
work=$(mktemp -d /tmp/chromium-lifetime.XXXXXX)
failures=0
cleanup() {
  # A failed case must not leave its browser behind either: the processes
  # whose user data folder lies in this run's own folder.
  local pids
  pids=$(pgrep -f -- "--user-data-dir=$work/" || true)
  # shellcheck disable=SC2086 # one pid per word
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

browser_processes() { pgrep -f -- "--user-data-dir=$1" 2>/dev/null | wc -l; }

# Waits up to $2 seconds for `$1` to hold; generous, since only a fault
# reaches the limit.
wait_for() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    eval "$1" && return 0
    sleep 0.2
  done
  return 1
}

run_case() {
  local name=$1 mode=$2 ending=$3
  local profile=$work/$name
  mkdir -p "$profile"
  local out=$work/$name.out
  wine "$holder" "$(windows_path "$dll")" "$(windows_path "$profile")" "$mode" >"$out" 2>"$work/$name.err" &
  local wine_pid=$!
  if ! wait_for "grep -q ready '$out'" 120; then
    echo "FAIL $name: the environment did not start"; cat "$work/$name.err"
    failures=$((failures + 1)); kill -9 "$wine_pid" 2>/dev/null || true; return
  fi
  local udd=$profile/EBWebView
  if [ "$mode" != exit ] && [ "$(browser_processes "$udd")" -eq 0 ]; then
    echo "FAIL $name: no browser process was found while the client ran"
    failures=$((failures + 1))
  fi
  case $ending in
    kill) kill -9 "$wine_pid" ;;
    exit) ;;
    release) wait_for "grep -q released '$out'" 30 || true ;;
  esac
  if wait_for "[ \$(browser_processes '$udd') -eq 0 ]" 60; then
    echo "ok   $name: no browser process left"
  else
    echo "FAIL $name: $(browser_processes "$udd") browser processes outlived the client"
    failures=$((failures + 1))
  fi
  kill -9 "$wine_pid" 2>/dev/null || true
  wait "$wine_pid" 2>/dev/null || true
}

wine cmd /c exit >/dev/null 2>&1 </dev/null
run_case killed hold kill
run_case exited exit exit
run_case released release release
[ "$failures" -eq 0 ]
