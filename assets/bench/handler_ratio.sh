#!/usr/bin/env bash
# Runs the handler benchmark and prints the cost of one answer for "/" as a
# multiple of a bare Brotli decompression of the same bytes (goal: <= 1.5).
# usage: handler_ratio.sh <assets_handler_benchmark> [repetitions]
set -euo pipefail
benchmark=$1
repetitions=${2:-9}
"$benchmark" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 |
  awk '
    $1 == "BM_BareDecompression_median" { bare = $4 }
    $1 == "BM_HandlerRoot_median" { handler = $4 }
    { print }
    END {
      if (bare == 0) { print "no measurement"; exit 1 }
      printf "handler / bare decompression (median CPU time): %.2f\n", handler / bare
    }'
