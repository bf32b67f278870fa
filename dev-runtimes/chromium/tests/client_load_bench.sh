#!/usr/bin/env bash
# On-demand benchmark (not a test): the load scenario page through the real
# client on this runtime under Wine, beside the same page in Chromium alone
# against the bridge harness (tests/browser/perf/load.mjs), in one run.
# Prints calls per second both ways with their ratio, the client's private
# memory after the first thousand calls, after the calls in sequence and
# after the run, its processor
# ticks in each of the three seconds after the last call, and how its window
# answered WM_NULL throughout (median, 95th percentile, worst, and how many
# answers took over 500 ms: reported here, never asserted by the tests).
# usage: client_load_bench.sh [query]   (default: the full figures,
#   sequential=10000&together=1000&fetches=1000)
#   ORVIX_WINDOWS_BUILD_DIR, ORVIX_LINUX_BUILD_DIR  build folders (default
#   build/windows, build/linux; the harness comes from the linux build)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../../scripts/wine-env.sh" run bash "$0" "$@"
fi
root=$(cd "$here/../../.." && pwd)
source "$root/tests/system/lib.sh"
source "$root/tests/system/webview_system_lib.sh"
source "$here/scenario_lib.sh"
query=${1:-sequential=10000&together=1000&fetches=1000}
windows_build=${ORVIX_WINDOWS_BUILD_DIR:-$root/build/windows}
linux_build=${ORVIX_LINUX_BUILD_DIR:-$root/build/linux}

start_session "$windows_build/app/orvix-desktop.exe" \
  "$(ls -d "$windows_build"/dev-runtimes/chromium/[0-9]*.[0-9]*.[0-9]*.[0-9]* | head -n1)" \
  "$root/dev-runtimes/register-runtime.sh" "$windows_build/tests/system/orvix-window-probe.exe"
mark=$(watch_mark)
site_go "/s/load.html?$query"
wait_signal load-first-thousand 600
memory_first=$(private_bytes)
wait_signal load-sequential 3600
memory_sequential=$(private_bytes)
mark_together=$(watch_mark)
wait_report load 3600
memory_after=$(private_bytes)
mark_end=$(watch_mark)
# Ticks in each of the three seconds after the page's report (its last call).
idle=()
for _ in 1 2 3; do
  before=$(cpu_ticks)
  sleep 1
  idle+=($(($(cpu_ticks) - before)))
done
client_figures=$(report_value .figures)
watch_words=$(watch_summary "$mark")
read -r _ _ _ slow _ <<<"$(watch_figures "$mark")"
# The seconds that held an answer slower than 500 ms or none within 5 s.
slow_seconds=$(tail -n +$((mark + 1)) "$dir/watch.txt" | tr -d '\r' |
  awk '{ split($3, worst, "=") } worst[2] + 0 > 500 || $4 != "unanswered=0"' | sed 's/ answers=.*//')
end_with_alt_f4

alone=$(ORVIX_BUILD_DIR=$linux_build node "$root/tests/browser/perf/load.mjs" "$query") ||
  fail "the Chromium-alone run failed"
failures=$((failures + $(jq '[.checks[] | select(.ok | not)] | length' <<<"$alone")))
alone_figures=$(jq .figures <<<"$alone")

figure() { jq -r ".$2" <<<"$1"; }
row() {
  local name=$1 key=$2 client alone_value
  client=$(figure "$client_figures" "$key")
  alone_value=$(figure "$alone_figures" "$key")
  awk -v n="$name" -v c="$client" -v a="$alone_value" \
    'BEGIN { printf "| %s | %.0f | %.0f | %.2f |\n", n, c, a, c / a }'
}
echo
echo "counts: $query"
echo "| calls per second | real client under Wine | Chromium alone, harness | ratio |"
echo "|---|---|---|---|"
row "invoke in sequence" sequentialPerSecond
row "invoke all at once" togetherPerSecond
row "application-origin fetch all at once" fetchesPerSecond
awk -v f="$memory_first" -v s="$memory_sequential" -v a="$memory_after" 'BEGIN {
  printf "\nprivate memory: %.1f MiB after the first 1000 calls, %.1f MiB (%+.1f %%) after the calls in sequence, %.1f MiB (%+.1f %%) after the run\n",
    f / 1048576, s / 1048576, (s - f) * 100 / f, a / 1048576, (a - f) * 100 / f }'
echo "processor ticks after the last call, per second: ${idle[*]} (clock ticks of $(getconf CLK_TCK) Hz)"
echo "WM_NULL during the run: $watch_words"
echo "  the calls in sequence: $(watch_summary "$mark" "$mark_together")"
echo "  the calls all at once and the fetches: $(watch_summary "$mark_together" "$mark_end")"
[ "$slow" = 0 ] || echo "seconds with an answer over 500 ms (t: ms since the watch began):" $'\n'"$slow_seconds"
finish
