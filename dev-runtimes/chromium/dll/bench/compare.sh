#!/usr/bin/env bash
# Frames per second and click-to-paint latency through the runtime DLL under
# Wine beside the same page in Chromium headless alone, in rounds that take
# turns going first, so both see the same machine. Prints every round, the
# medians over the rounds, their ratios, the load average around each run, and
# where the runtime's frames spent their time (from the DLL's frame log).
# usage: dev-runtimes/chromium/dll/bench/compare.sh [rounds] [seconds] [clicks]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
rounds=${1:-5}
seconds=${2:-10}
clicks=${3:-15}
cd "$root"

cmake --preset windows >/dev/null
cmake --build --preset windows --target chromium-frame-bench >/dev/null
bench=$(find "$root/build/windows" -name chromium-frame-bench.exe -print -quit)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }
# The number after `key` in the line holding `pattern`, or "-".
figure() { grep -m1 -- "$2" "$1" | sed -n "s/.*$3 \([0-9.]*\).*/\1/p" | grep . || echo -; }

run_runtime() {
  local out=$work/runtime-$1.txt
  echo "load $(load)" >"$out"
  VELMORA_CHROMIUM_FRAME_LOG="Z:$work/frames-$1.txt" \
    "$root/scripts/wine-env.sh" run wine "$bench" "$seconds" "$clicks" >>"$out" 2>&1 || true
  echo "load $(load)" >>"$out"
}
run_alone() {
  local out=$work/alone-$1.txt
  echo "load $(load)" >"$out"
  node "$root/dev-runtimes/chromium/dll/bench/chromium_alone.mjs" "$seconds" "$clicks" >>"$out" 2>&1 || true
  echo "load $(load)" >>"$out"
}

printf '%-6s %-22s %12s %14s %14s %12s %14s\n' round order "runtime f/s" "alone f/s" \
  "runtime ms" "alone ms" "rt anim. ms"
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then
    order="runtime, alone"
    run_runtime "$r"
    run_alone "$r"
  else
    order="alone, runtime"
    run_alone "$r"
    run_runtime "$r"
  fi
  rt=$work/runtime-$r.txt
  al=$work/alone-$r.txt
  printf '%-6s %-22s %12s %14s %14s %12s %14s   load %s\n' "$r" "$order" \
    "$(figure "$rt" 'frames painted' =)" "$(figure "$al" 'frames:' =)" \
    "$(figure "$rt" '(paused)' median)" "$(figure "$al" '(paused)' median)" \
    "$(figure "$rt" '(animating)' median)" \
    "$(grep -h '^load' "$rt" "$al" | cut -d' ' -f2 | sort -n | sed -n '1p;$p' | paste -sd- -)"
done

# Medians over the rounds and the ratios (runtime / alone).
collect() { # file-prefix pattern key
  for ((r = 1; r <= rounds; r++)); do figure "$work/$1-$r.txt" "$2" "$3"; done | grep -v '^-$' || true
}
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }
fps_rt=$(collect runtime 'frames painted' = | median)
fps_al=$(collect alone 'frames:' = | median)
lat_rt=$(collect runtime '(paused)' median | median)
lat_al=$(collect alone '(paused)' median | median)
lat_anim=$(collect runtime '(animating)' median | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b}'; }
echo
echo "medians over $rounds rounds ($seconds s of animation, $clicks clicks each):"
printf '  frames painted per second: runtime %s, alone %s, ratio %s\n' "$fps_rt" "$fps_al" \
  "$(ratio "$fps_rt" "$fps_al")"
printf '  click to paint, animation paused (ms): runtime %s, alone %s, ratio %s\n' "$lat_rt" \
  "$lat_al" "$(ratio "$lat_rt" "$lat_al")"
printf '  click to paint, animation running (ms): runtime %s\n' "$lat_anim"

# The runtime's frames, every round: median and 90th percentile of each stage,
# and the stale frames dropped; Chromium alone's capture to its client, for
# comparison with browser_to_ui.
echo
echo "runtime frames (ms; browser_to_ui: the browser's capture to the DLL's UI thread;"
echo "wait: from there until the window takes it, acknowledges and decodes it):"
cat "$work"/frames-*.txt 2>/dev/null | awk '
  { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[2] != "-") v[kv[1], ++n[kv[1]]] = kv[2] + 0 } }
  END {
    split("browser_to_ui wait decode paint ack_to_next", keys, " ")
    for (k = 1; k <= 5; k++) {
      key = keys[k]; m = n[key]
      for (i = 1; i <= m; i++) s[i] = v[key, i]
      for (i = 2; i <= m; i++) { x = s[i]; j = i - 1; while (j > 0 && s[j] > x) { s[j + 1] = s[j]; j-- } s[j + 1] = x }
      if (m) printf "  %-14s median %7.1f   p90 %7.1f   (%d frames)\n", key, s[int((m + 1) / 2)], s[int(m * 0.9 + 0.5)], m
    }
    dropped = 0
    for (i = 1; i <= n["dropped"]; i++) dropped += v["dropped", i]
    if (n["dropped"]) printf "  stale frames dropped: %d\n", dropped
  }'
printf '  Chromium alone, capture to its client: median %s ms (median over the rounds)\n' \
  "$(collect alone 'capture to client' median | median)"
