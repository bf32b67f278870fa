#!/usr/bin/env bash
# Short, bounded libFuzzer run from a committed seed corpus.
# usage: fuzz-smoke.sh <fuzzer> [<work-corpus-dir> <seed-dir>]
set -euo pipefail
fuzzer=$1
shift
seconds=${ORVIX_FUZZ_SECONDS:-10}
dirs=()
if [ $# -ge 2 ]; then
  mkdir -p "$1"
  dirs=("$1" "$2")
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}"
