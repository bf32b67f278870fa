# Helpers for the web view system tests: run the real executable under Wine
# on the private display and watch it with xdotool. Sourced, not run.

# A fresh folder holding a copy of the executable (and whatever else a test
# puts beside it), so no loader library from elsewhere is picked up.
stage_executable() {
  local exe=$1 dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-system.XXXXXX")
  cp "$exe" "$dir/"
  echo "$dir"
}

# Prints the X window id of the first window whose title matches, waiting up
# to $2 seconds.
wait_for_window() {
  local pattern=$1 limit=${2:-30} id
  for _ in $(seq $((limit * 4))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# Waits up to $2 seconds for our child process $1 to end and leaves its exit
# code in EXIT_CODE (called directly, not in a subshell, so wait sees it).
wait_for_exit() {
  local pid=$1 limit=${2:-30}
  for _ in $(seq $((limit * 4))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXIT_CODE=$?
      return 0
    fi
    sleep 0.25
  done
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
