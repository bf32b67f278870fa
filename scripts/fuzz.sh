#!/usr/bin/env bash
# Long fuzzing run on demand (the test command runs only ~10 s smoke runs):
# every libFuzzer target of the clang build (ASan+UBSan), a number of
# executions each, from its committed seed corpus. Prints one line a target.
# usage: scripts/fuzz.sh [executions-per-target]   (default 10000000)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-10000000}
cmake --preset clang >/dev/null
cmake --build --preset clang >/dev/null
log="$root/build/clang/fuzz-long.log"
status=0
ORVIX_FUZZ_RUNS=$runs ctest --preset clang -L fuzz -V --timeout 0 >"$log" 2>&1 || status=$?
printf '%-36s %14s %10s\n' target executions result
awk '
  /Test command:/ { for (i = 1; i <= NF; i++) if ($i ~ /_fuzzer$/) { n = split($i, p, "/"); name = p[n] } }
  /stat::number_of_executed_units:/ { execs[name] = $2 }
  /Test +#[0-9]+: .*-smoke/ { result[name] = ($0 ~ /Passed/) ? "ok" : "FAILED" }
  END { for (t in execs) printf "%-36s %14s %10s\n", t, execs[t], result[t] }
' "$log" | sort
echo "full log: $log"
exit "$status"
