#!/usr/bin/env bash
# System test: the real client on this runtime against hostile pages, in one
# session: a 1 MiB command name, odd command names and header values, a burst
# of malformed posted messages, forged invoke keys, a page navigating itself a
# hundred times a second, a thousand window.open, and last window.close()
# while application-origin requests are on the shell's workers. Through each
# case the window answers every WM_NULL within Windows' 5 s hung-window limit
# (measured from outside; the 1 MiB name is the one exception, see there;
# the answer times are shown), the page gets the answers it
# should, the client writes nothing it should not, and the next normal call
# still works.
# usage: client_hostile.sh <orvix-desktop.exe> <runtime folder> <register-runtime.sh> <probe.exe>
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

# case_quiet <name> <page path> [seconds]: shows the page, waits for its report and
# checks the window answered throughout and standard error stayed empty.
case_quiet() {
  local name=$1 page=$2 seconds=${3:-120}
  local mark written
  mark=$(watch_mark)
  written=$(stderr_size)
  site_go "$page"
  wait_report "$name" "$seconds"
  responsive "$name" "$mark"
  quiet "$name" "$written"
}

# A 1 MiB command name: answered, nothing on standard error, the next call
# works. How the window answered meanwhile is shown, not judged: this
# runtime parses the DevTools messages that carry the name (several MiB of
# JSON) on the client's UI thread, which the engine itself does in processes
# of its own, so how long that takes says more about this runtime and the
# machine than about the client. The shell's own share, measured natively,
# is in BENCHMARKS.md.
mark=$(watch_mark)
written=$(stderr_size)
site_go /s/huge-name.html
wait_report huge-name
quiet huge-name "$written"
deadline=$((SECONDS + 30))
while [ "$(watch_mark)" -lt $((mark + 2)) ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
echo "     through the 1 MiB name: $(watch_summary "$mark")"

case_quiet names /s/names.html
case_quiet malformed /s/malformed.html 300
echo "     first console errors: $(report_value '.figures.firstErrors | tojson')"

# Forged keys: no answer, and one line each on standard error that withholds
# the real key and escapes what it echoes (long keys cut).
mark=$(watch_mark)
written=$(stderr_size)
site_go /s/forged.html
wait_report forged
responsive forged "$mark"
prefix='__VELMORA_INVOKE_KEY__ expected [withheld] but received '
check "each forged key gives one line on standard error, the key withheld, the echo escaped" \
  "$(printf '%s\n' "${prefix}AAAAAAAAAAAAAAAAAAAA" "${prefix}forged\\x0A\\x1B[31mkey\\\\" \
    "${prefix}$(printf 'K%.0s' $(seq 64))... (10000 bytes)" | sort)" \
  "$(stderr_since "$written" | tr -d '\r' | sort)"

case_quiet storm /s/storm.html 300
echo "     navigations started: $(report_value .figures.attempts) in $(report_value .figures.seconds) s"

# This runtime holds each handled window as a browser target of its own
# until it is closed, so window.open costs a target's start-up each here.
case_quiet opens /s/opens.html 600
echo "     a thousand window.open took $(report_value .figures.openMs) ms in the page"
check "window.open fetched neither the first nor the last page" 0 \
  "$(($(site_hits /opened-0) + $(site_hits /opened-999)))"

# window.close() with application-origin requests on the workers: the web
# view goes, the window stays, answering, and closes normally.
mark=$(watch_mark)
written=$(stderr_size)
site_go /s/close.html
wait_report close-ready
children() { wine "$probe_exe" probe | tr -d '\r' | sed -n 's/^children=//p'; }
for _ in $(seq 120); do [ "$(children)" = 0 ] && break; sleep 0.5; done
check "window.close() removes the web view from the window" 0 "$(children)"
responsive "window.close()" "$mark"
alive "window.close()"
end_with_alt_f4
# The answers that were still on the workers have no window to go to: each
# is that worker's report of the refused post, and the process goes on.
# Nothing else is written.
check "after window.close() standard error holds only the workers' refused posts" "" \
  "$(stderr_since "$written" | tr -d '\r' |
    grep -Ev "^fatal error in thread '[^']*' \(id [0-9]+\) at [^ ]+:[0-9]+:\$|^PostMessage failed ; is the messages queue full\? \(the window is gone\)\$" |
    head -5)"
echo "     refused posts after window.close(): $(stderr_since "$written" | grep -c '^PostMessage failed')"
finish
