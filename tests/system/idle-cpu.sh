#!/usr/bin/env bash
# Processor time the client uses while its window is open and nothing
# happens: utime + stime of its Wine process from /proc over 5 seconds.
# A measurement that prints its figure, not a pass/fail check.
# usage: idle-cpu.sh <orvix-desktop.exe> <orvix-window-probe.exe> [<runtime folder> [seconds]]
#   the runtime folder (e.g. build/windows/dev-runtimes/recording/143.0.3650.58)
#   is registered in the private prefix, so the web view is created
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

exe=$1 probe_exe=$2 runtime=${3:-} seconds=${4:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-idle.XXXXXX")
export WINEPREFIX=$work/prefix
trap 'stop_prefix "$WINEPREFIX"; rm -rf "$work"' EXIT
make_prefix "$WINEPREFIX"
mkdir -p "$work/app"
cp "$exe" "$work/app/orvix-desktop.exe"
if [ -n "$runtime" ]; then
  "$here/../../dev-runtimes/register-runtime.sh" "$runtime"
  wineserver -w
fi

measure() {
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  wine "$work/app/orvix-desktop.exe" 2>/dev/null &
  local pid=$!
  wait_for_window 30 >/dev/null || { echo "no window" >&2; kill $pid; return 1; }
  # The Wine launcher becomes the Windows process (same pid) once it runs.
  sleep 2
  local comm
  comm=$(cat /proc/$pid/comm)
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  local used=$((after - before))
  awk -v t="$used" -v hz="$hz" -v s="$seconds" -v c="$comm" 'BEGIN {
    printf "idle CPU of %s over %d s: %d ticks = %.3f s of CPU (%.2f %% of one core)\n",
           c, s, t, t / hz, 100 * t / hz / s }'
  wine "$probe_exe" close >/dev/null 2>&1 || true
  wait_for_exit $pid 20 || true
}

export work seconds probe_exe
xvfb-run -a -n "$XVFB_FIRST" -s "$kScreen" bash -c \
  "$(declare -f measure wait_for_window wait_for_exit); measure"
