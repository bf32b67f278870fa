#!/usr/bin/env bash
# One libFuzzer target from its committed seed corpus: a short bounded run
# (ORVIX_FUZZ_SECONDS, default 10) in the test command, or a long one on demand
# (ORVIX_FUZZ_RUNS executions, see scripts/fuzz.sh). New inputs go to a work
# folder in the build tree, never into the committed seeds.
# usage: fuzz-smoke.sh <fuzzer> [<work-corpus-dir> <seed-dir>]
set -euo pipefail
fuzzer=$1
shift
limit=(-max_total_time="${ORVIX_FUZZ_SECONDS:-10}")
if [ -n "${ORVIX_FUZZ_RUNS:-}" ]; then
  limit=(-runs="$ORVIX_FUZZ_RUNS")
  # A long run on a shared machine may also be bounded in time.
  [ -z "${ORVIX_FUZZ_SECONDS:-}" ] || limit+=(-max_total_time="$ORVIX_FUZZ_SECONDS")
fi
dirs=()
if [ $# -ge 2 ]; then
  mkdir -p "$1"
  dirs=("$1" "$2")
fi
exec "$fuzzer" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}"
