# Shared by the system test scripts: a private copy of the Wine prefix and a
# private X display for each run, so that changing the prefix's DPI or
# killing its server touches nobody else's runs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
readonly kTitle='VelmoraAI · AI 应用精选与定制服务平台'
readonly kScreen='-screen 0 2560x1600x24 -nolisten tcp'
# Start far from the display numbers other Xvfb users try first (99 up), so
# that two runs starting at once do not race for the same display.
export XVFB_FIRST=$((300 + RANDOM % 600))

# make_prefix <dir>: copies the checkout's prefix (made by scripts/setup.sh).
make_prefix() {
  local source=${ORVIX_WINE_PREFIX:-$root/build/wine-prefix}
  [ -f "$source/system.reg" ] || { echo "no Wine prefix at $source; run scripts/setup.sh" >&2; return 1; }
  rm -rf "$1" && cp -a "$source" "$1"
}

# stop_prefix <dir>: ends that prefix's server (only ours) and removes it.
stop_prefix() {
  WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$1"
}

# wait_for_window <seconds>: prints the X id of the client's window.
wait_for_window() {
  local deadline=$((SECONDS + $1)) id=
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --name "^VelmoraAI" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# wait_for_exit <pid> <seconds>: exit code of the process, or 124 after the limit.
wait_for_exit() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      kill "$1" 2>/dev/null
      wait "$1" 2>/dev/null
      return 124
    fi
    sleep 0.1
  done
  wait "$1"
}

# Assertions of the system test scripts: each prints one line and counts a
# failure in $failures.
# check <name> <expected> <actual>
check() {
  if [ "$2" == "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}
# contains <name> <needle> <text>
contains() {
  if [[ "$3" == *"$2"* ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1: [$2] not in:"
    echo "$3" | sed 's/^/     /'
    failures=$((failures + 1))
  fi
}
