#!/usr/bin/env bash
# System test of the Linux client on WebKitGTK: the real binary, started as a
# user would, in a private world (world.sh) where https://velmora.ai/ is our
# fixture site. One session walks the site's scenario pages (each reports what
# it saw to the site, where this script reads it): the bridge before the
# page's first script and its refusals on both paths, the application
# origin's answers and CORS, a real click on a "_blank" link, window.open,
# two downloads of one name, a file dropped from another program, the
# desktop's colour scheme flipped at the portal, window.close(); then the
# window is closed as a user closes it. Then (persistence.sh) a site's
# cookies and storage across restarts, after a close and after SIGTERM, and
# SIGHUP and SIGINT ending the client with 0. A last start under a system that
# refuses the sandbox's namespaces must say so and exit 101.
# usage: client_webkit.sh <orvix-desktop> <drag-logging build> <orvix-x11-close>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/world.sh"
enter_world "$0" "$@"
root=$world_root
source "$root/tests/system/lib.sh"
source "$root/dev-runtimes/chromium/tests/scenario_lib.sh"
exe=$1
observer=$2
# Asks a window to close as a window manager's close button does.
x11_close=$3
port=443
failures=0
pid=

cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  stop_world
}
trap cleanup EXIT
start_world "$root/dev-runtimes/chromium/tests/scenarios" "$here/scenarios" || exit 1
start_portal 1 || exit 1

# start_client <binary>: the client on the world's display; $pid, $main.
start_client() {
  # The site counts every session's asks; this one is ready at its first.
  local asked
  asked=$(site_hits /next)
  stderr_file=$world/stderr-$(basename "$1").txt
  "$1" >"$world/stdout.txt" 2>"$stderr_file" &
  pid=$!
  main=
  local deadline=$((SECONDS + 60))
  while [ -z "$main" ] && [ $SECONDS -lt $deadline ]; do
    # The shown one: GTK also names its hidden client-leader window.
    main=$(xdotool search --onlyvisible --name '^VelmoraAI' 2>/dev/null | head -1)
    [ -n "$main" ] || sleep 0.2
  done
  [ -n "$main" ] || { echo "FAIL the main window did not appear"; show_tail "$stderr_file"; exit 1; }
  local deadline=$((SECONDS + 120))
  while [ "$(site_hits /next)" -le "$asked" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  [ "$(site_hits /next)" -gt "$asked" ] || runner_missing
}

# What there is to see when the runner page never asked for its next page:
# whether the site was reached at all, and which of the engine's processes
# run.
runner_missing() {
  echo "FAIL the runner page did not load"
  echo "     the site was asked for / $(site_hits /) times"
  commands | sed 's/^/     | /'
  show_tail "$stderr_file"
  exit 1
}

# The processes of this client: it and everything it started.
descendants() {
  local level=$1 next all=
  while [ -n "$level" ]; do
    next=$(for p in $level; do pgrep -P "$p"; done)
    all="$all $next"
    level=$next
  done
  echo $all
}

# The command lines of the client's processes, one a line.
commands() {
  local p
  for p in $(descendants "$pid"); do
    { tr '\0' ' ' <"/proc/$p/cmdline"; } 2>/dev/null
    echo
  done
}

# How many page processes the client runs now.
web_processes() { commands | grep -c '^[^ ]*/WebKitWebProcess '; }

# close_window: closes the main window as the window manager's close button
# does (WM_DELETE_WINDOW); the client exits 0 and leaves no process behind.
close_window() { end_client "closing the window" "$x11_close" "$main"; }

# end_client <what> <command...>: the command ends the client; it exits 0
# and leaves no process behind.
end_client() {
  local what=$1 children
  shift
  children=$(descendants "$pid")
  "$@"
  local code=ended
  wait_for_exit "$pid" 60
  code=$?
  check "$what ends the client with exit code 0" 0 "$code"
  [ "$code" = 0 ] || show_tail "$stderr_file"
  pid=
  local left=
  for _ in $(seq 60); do
    left=$(for p in $children; do kill -0 "$p" 2>/dev/null && echo "$p"; done)
    [ -z "$left" ] && break
    sleep 0.5
  done
  check "no process of the client outlives it" "" "$(echo $left)"
}

echo "== session: the real client"
start_client "$exe"
running=$(commands)
check "the page process runs inside the sandbox (bubblewrap)" yes \
  "$(grep -q '^/usr/bin/bwrap .* -- [^ ]*/WebKitWebProcess ' <<<"$running" && echo yes || echo no)"

site_go "/s/bridge.html?app=velmora://localhost&channel=ipc://localhost/&blocked=TypeError:%20Load%20failed"
wait_report bridge
check "the application origin's root is the boot page" \
  "$(cat "$root/assets/boot/index.html")" "$(report_value .figures.bootPage)"
check "window.open fetched nothing" 0 "$(site_hits /opened-by-script)"
check "window.open gave the page null" null "$(report_value .figures.openReturned)"
check "the window keeps its own title, whatever the page's" "$kTitle" "$(xdotool getwindowname "$main")"

site_go /s/blank-link.html
wait_report blank-link-ready
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_report blank-link
check "the link's page was never asked for" 0 "$(site_hits /opened-by-link)"

site_go "/s/opens.html?count=50"
wait_report opens
check "none of the window.open calls fetched anything" 0 \
  "$(for i in 0 1 49; do site_hits "/opened-$i"; echo; done | awk '{ n += $1 } END { print n }')"

site_go /s/downloads-twice.html
wait_report downloads-twice
for _ in $(seq 120); do
  [ -s "$downloads/velmora-twice.txt" ] && [ -s "$downloads/velmora-twice (1).txt" ] && break
  sleep 0.5
done
check "the first download is kept under its own name" "fixture download velmora-twice.txt" \
  "$(cat "$downloads/velmora-twice.txt" 2>/dev/null)"
check "the second download of the same name is kept beside it" \
  "fixture download velmora-twice.txt" "$(cat "$downloads/velmora-twice (1).txt" 2>/dev/null)"
check "the downloads folder holds exactly those two files" \
  "velmora-twice (1).txt|velmora-twice.txt" "$(ls "$downloads" | sort | paste -sd'|')"
source "$here/untrusted_pages.sh"

site_go /s/theme.html
wait_report theme-ready
set_color_scheme 2
wait_report theme-light
set_color_scheme 1
wait_report theme-dark
check "the client read the portal's colour scheme" yes \
  "$(grep -q '^call Read' "$portal_log" && echo yes || echo no)"

source "$here/graphics_session.sh"

check "a page process runs before window.close()" yes \
  "$([ "$(web_processes)" -gt 0 ] && echo yes || echo no)"
site_go "/s/close.html?app=velmora://localhost"
wait_report close-ready
for _ in $(seq 120); do [ "$(web_processes)" = 0 ] && break; sleep 0.5; done
check "window.close() took the page away: its process ended" 0 "$(web_processes)"
alive "window.close()"
close_window
source "$here/odd_sessions.sh"

echo "== session: the client with a window listener that logs drag events (test build)"
start_client "$observer"
site_go /s/drop.html
wait_report drop-ready
dropped="$world/dropped file.txt"
echo "dropped" >"$dropped"
/usr/bin/python3 "$here/drag_source.py" "$dropped" 1400 100 >"$world/drag.log" 2>&1 &
drag_pid=$!
for _ in $(seq 100); do grep -q ready "$world/drag.log" && break; sleep 0.1; done
source_window=$(xdotool search --name '^Velmora drag source' | head -1)
eval "$(xdotool getwindowgeometry --shell "$source_window")"
sx=$((X + 60)) sy=$((Y + 60))
eval "$(xdotool getwindowgeometry --shell "$main")"
tx=$((X + WIDTH / 2)) ty=$((Y + HEIGHT / 2))
xdotool mousemove "$sx" "$sy" mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((sx + (tx - sx) * step / 20)) $((sy + (ty - sy) * step / 20))
  sleep 0.05
done
sleep 0.5
xdotool mouseup 1
for _ in $(seq 100); do grep -q '^drag drop' "$stderr_file" && break; sleep 0.1; done
site_go /
wait_report drop
check "the window reported the dropped file" "drag drop $dropped" \
  "$(grep '^drag drop' "$stderr_file" | head -1 | sed 's/ @.*//')"
check "the window reported the drag's enter before the drop, and no leave" \
  "enter drop" "$(grep -o '^drag [a-z]*' "$stderr_file" | grep -v over | awk '{print $2}' | paste -sd' ')"
check "the drag source was asked for the file" yes \
  "$(grep -q '^sent file://' "$world/drag.log" && echo yes || echo no)"
kill "$drag_pid" 2>/dev/null
close_window

source "$here/permission_sessions.sh"
source "$here/recovery_webkit.sh"
source "$here/client_keys.sh"
source "$here/persistence.sh"
source "$here/accessible_name.sh"

echo "== a system that refuses the sandbox's namespaces"
stderr_file=$world/stderr-refused.txt
setpriv --bounding-set -sys_admin --inh-caps -sys_admin -- "$exe" >/dev/null 2>"$stderr_file" &
pid=$!
dialog=
for _ in $(seq 300); do
  dialog=$(xdotool search --name '^Error$' 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 0.2
done
check "the client shows its dialog about the sandbox" yes "$([ -n "$dialog" ] && echo yes || echo no)"
# Closed with its close box, as a user may.
"$x11_close" "$dialog"
wait_for_exit "$pid" 60
check "the client ends with exit code 101" 101 "$?"
pid=
contains "standard error says why and names WebKit's opt-out" \
  "Failed to setup app: the web content sandbox could not be created (bwrap: Creating new namespace failed: Operation not permitted); to run without it at your own risk, set WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1" \
  "$(cat "$stderr_file")"

finish
