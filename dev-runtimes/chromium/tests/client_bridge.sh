#!/usr/bin/env bash
# System test: the real client on this runtime against the fixture site, one
# session through the bridge's pages: the bridge before the page's first
# script and its exact refusals, the application origin's answers, the
# request channel failing over to posted messages, a real click on a
# "_blank" link, window.open, a download into the prefix's Downloads folder,
# a load smoke (a tenth of the benchmark's figures), the page's renderer
# killed from outside, then Alt+F4.
# The window answers every WM_NULL within Windows' 5 s hung-window limit
# throughout, measured from outside (the answer times are shown).
# usage: client_bridge.sh <orvix-desktop.exe> <runtime folder> <register-runtime.sh> <probe.exe>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../../scripts/wine-env.sh" run bash "$0" "$@"
fi
root=$here/../../..
source "$root/tests/system/lib.sh"
source "$root/tests/system/webview_system_lib.sh"
source "$here/scenario_lib.sh"

start_session "$@"
downloads=$(downloads_folder)
mark=$(watch_mark)

site_go /s/bridge.html
wait_report bridge
check "the application origin's root is the boot page" \
  "$(cat "$root/assets/boot/index.html")" "$(report_value .figures.bootPage)"
check "window.open fetched nothing" 0 "$(site_hits /opened-by-script)"

responsive "the bridge page" "$mark"

mark=$(watch_mark)
site_go /s/blank-link.html
wait_report blank-link-ready
targets=$(targets_mark)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_report blank-link
check "the link's page was never asked for" 0 "$(site_hits /opened-by-link)"
no_new_targets "the click on the \"_blank\" link" "$targets"

responsive "the click on the link" "$mark"

mark=$(watch_mark)
site_go /s/download.html
wait_report download
file=$downloads/velmora-fixture-download.txt
for _ in $(seq 120); do [ -s "$file" ] && break; sleep 0.5; done
check "the download landed in the prefix's Downloads folder under its proposed name" \
  "fixture download velmora-fixture-download.txt" "$(cat "$file" 2>/dev/null)"

responsive "the download" "$mark"

mark=$(watch_mark)
site_go "/s/load.html?sequential=1000&together=100&fetches=100"
wait_signal load-first-thousand 300
wait_report load 300
echo "     figures: $(report_value '.figures | tojson')"

responsive "the load smoke" "$mark"
quiet "the session up to here" 0

# The page's renderer killed from outside: nothing in the client handles the
# engine's process failure, so the window stays, answering, until it is
# closed as usual.
site_go /s/renderer.html
wait_report renderer-ready
mark=$(watch_mark)
written=$(stderr_size)
renderers=$(session_renderers)
# shellcheck disable=SC2086 # one pid per word
[ -n "$renderers" ] && kill -KILL $renderers
check "the page's renderer was found and killed" yes "$([ -n "$renderers" ] && echo yes)"
# The runtime's note of the failure, under whatever name it gives itself.
note="the page's renderer process exited"
for _ in $(seq 120); do [[ "$(stderr_since "$written")" == *"$note"* ]] && break; sleep 0.5; done
responsive "the killed renderer" "$mark"
alive "the killed renderer"
check "the client's window keeps the web view" 1 "$(wine "$probe_exe" probe | tr -d '\r' |
  sed -n 's/^children=//p' | awk '{ print ($1 > 0) }')"
# The runtime notes the failure; the client adds nothing.
check "standard error after the kill holds only the runtime's note" "one line: <runtime>: $note" \
  "$(stderr_since "$written" | tr -d '\r' | awk -v tail=": $note" '
    { lines++; ok = substr($0, length($0) - length(tail) + 1) == tail }
    END { print (lines == 1 && ok) ? "one line: <runtime>" tail : lines " lines, the last: " $0 }')"
end_with_alt_f4
finish
