# shellcheck shell=bash
# One session of an installed client in the world (after start_world, with
# the scenarios of this folder): started from a command line as a launcher
# would, shown the page /s/shown.html, closed as a window manager closes it.
# Callers trap a kill of "$client" (its process group).

# shellcheck disable=SC2154 # world comes from start_world
site() { curl -sS --fail --cacert "$world/ca.pem" "$@"; }

# client_start <command line>: sets client (its pid and process group) and
# window, once the page reports with the shell's bridge present.
client_start() {
  # shellcheck disable=SC2086 # a command line
  setsid $1 >"$world/client.log" 2>&1 &
  client=$!
  site -X POST --data /s/shown.html https://velmora.ai/control/go
  # Faults, not timings: the page within 60 s.
  local report
  report=$(site "https://velmora.ai/control/report/shown?wait=60") ||
    { cat "$world/client.log" >&2; fail "the page was not shown within 60 s"; }
  [ "$(jq -r .bridge <<<"$report")" = object ] || fail "the page lacks the shell's bridge: $report"
  window=$(xdotool search --onlyvisible --pid "$client" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] || fail "the client has no visible window"
}

# client_close <orvix-x11-close>: a close request; exit code 0 within 30 s
# and no process of the session left.
client_close() {
  "$1" "$window"
  for _ in $(seq 150); do kill -0 "$client" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$client" 2>/dev/null && fail "the client did not exit within 30 s of the close"
  local code=0 left
  wait "$client" || code=$?
  [ "$code" = 0 ] || { cat "$world/client.log" >&2; fail "the client exited with $code"; }
  for _ in $(seq 50); do pgrep -s "$client" >/dev/null || break; sleep 0.2; done
  left=$(pgrep -a -s "$client" || true)
  [ -z "$left" ] || fail "processes left behind: $left"
  client=
}
