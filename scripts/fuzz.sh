#!/usr/bin/env bash
# Long fuzzing run on demand (the test command runs only ~10 s smoke runs):
# every libFuzzer target of the optimised clang build (ASan+UBSan,
# RelWithDebInfo: several times the Debug build's rate), a number of
# executions each, from its committed seed corpus. Prints one line a target:
# executions, rate, time, result.
# usage: scripts/fuzz.sh [executions-per-target]   (default 10000000)
#   ORVIX_FUZZ_SECONDS=n  also stop each target after n seconds
#   ORVIX_FUZZ_BUILD_DIR  build folder (default build/clang-fuzz)
#
# The targets' commands come from ctest (the smoke entries), but they are run
# here directly: ctest would kill a long run at the smoke entry's timeout, and
# a crashed target prints no final statistics that a summary could rely on.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-10000000}
build=${ORVIX_FUZZ_BUILD_DIR:-$root/build/clang-fuzz}
cmake --preset clang-fuzz -B "$build" >/dev/null
# Only the fuzz targets: the rest of the suite is the test command's job.
mapfile -t fuzzers < <(cmake --build "$build" --target help | sed -n 's/^\([a-z0-9_]*_fuzzer\): .*/\1/p')
cmake --build "$build" --target "${fuzzers[@]}" >/dev/null
logs="$build/fuzz-long"
mkdir -p "$logs"

# One line a target: name, then its command's words, tab-separated.
mapfile -t targets < <(ctest --test-dir "$build" -L fuzz --show-only=json-v1 |
  python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    print("\t".join([test["name"].removesuffix("-smoke")] + test["command"]))
')
[ ${#targets[@]} -gt 0 ] || {
  echo "no fuzz targets in $build" >&2
  exit 1
}

status=0
printf '%-34s %12s %9s %8s  %s\n' target executions 'exec/s' seconds result
for line in "${targets[@]}"; do
  IFS=$'\t' read -r -a words <<<"$line"
  name=${words[0]}
  log="$logs/$name.log"
  start=$SECONDS
  rc=0
  # Crash artefacts land in the log folder, beside the log that explains them.
  (cd "$logs" && ORVIX_FUZZ_RUNS=$runs "${words[@]:1}") >"$log" 2>&1 || rc=$?
  read -r execs rate < <(awk '
    /stat::number_of_executed_units:/ { n = $NF }
    /stat::average_exec_per_sec:/ { r = $NF }
    END { print (n == "" ? "-" : n), (r == "" ? "-" : r) }' "$log")
  result=ok
  if [ "$rc" -ne 0 ]; then
    result="FAILED (exit $rc, see $log)"
    status=1
  fi
  printf '%-34s %12s %9s %8s  %s\n' "$name" "$execs" "$rate" "$((SECONDS - start))" "$result"
done
echo "logs: $logs"
exit "$status"
