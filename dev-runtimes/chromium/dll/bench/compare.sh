#!/usr/bin/env bash
# Frames per second and click-to-paint latency through the runtime DLL under
# Wine beside the same page in Chromium headless alone, in rounds that take
# turns going first, so both see the same machine. Prints every round, the
# medians over the rounds, their ratios, the load average around each run, and
# where the runtime's frames spent their time (from the DLL's frame log).
# usage: dev-runtimes/chromium/dll/bench/compare.sh [rounds] [seconds] [clicks]
# COMPARE_BEFORE=<an older build's EmbeddedBrowserWebView.dll, in a copy of its
#   runtime folder (the launcher script beside it)> measures that build as a
#   third side in the same rounds (figures before and after a change).
# COMPARE_OUT=<folder> keeps every run's output and frame log there.
# WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS reaches both browsers alike.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
rounds=${1:-5}
seconds=${2:-10}
clicks=${3:-15}
cd "$root"

cmake --preset windows >/dev/null
cmake --build --preset windows --target chromium-frame-bench >/dev/null
bench=$(find "$root/build/windows" -name chromium-frame-bench.exe -print -quit)
before=${COMPARE_BEFORE:-}
if [[ -n ${COMPARE_OUT:-} ]]; then
  work=$COMPARE_OUT
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

load() { cut -d' ' -f1 /proc/loadavg; }
# The number after `key` in the line holding `pattern`, or "-".
figure() { grep -m1 -- "$2" "$1" | sed -n "s/.*$3 \([0-9.]*\).*/\1/p" | grep . || echo -; }

run() { # side round
  local out=$work/$1-$2.txt
  echo "load $(load)" >"$out"
  case $1 in
    runtime | before)
      local dll=
      [[ $1 == before ]] && dll="Z:$before"
      VELMORA_CHROMIUM_FRAME_LOG="Z:$work/frames-$1-$2.txt" VELMORA_BENCH_RUNTIME_DLL="$dll" \
        "$root/scripts/wine-env.sh" run wine "$bench" "$seconds" "$clicks" >>"$out" 2>&1 || true
      ;;
    alone)
      node "$root/dev-runtimes/chromium/dll/bench/chromium_alone.mjs" "$seconds" "$clicks" \
        >>"$out" 2>&1 || true
      ;;
  esac
  echo "load $(load)" >>"$out"
}

sides=(runtime alone)
[[ -n $before ]] && sides=(runtime before alone)
fps() { figure "$work/$1-$2.txt" "$([[ $1 == alone ]] && echo 'frames:' || echo 'frames painted')" =; }
paused() { figure "$work/$1-$2.txt" '(paused): median' median; }
animating() { figure "$work/$1-$2.txt" '(animating): median' median; }

printf '%-6s %-24s' round order
for side in "${sides[@]}"; do printf ' %11s' "$side f/s"; done
for side in "${sides[@]}"; do printf ' %10s' "$side ms"; done
for side in "${sides[@]}"; do [[ $side == alone ]] || printf ' %13s' "$side anim."; done
echo
for ((r = 1; r <= rounds; r++)); do
  n=${#sides[@]}
  order=()
  for ((i = 0; i < n; i++)); do order+=("${sides[(r - 1 + i) % n]}"); done
  for side in "${order[@]}"; do run "$side" "$r"; done
  printf '%-6s %-24s' "$r" "$(IFS=,; echo "${order[*]}")"
  for side in "${sides[@]}"; do printf ' %11s' "$(fps "$side" "$r")"; done
  for side in "${sides[@]}"; do printf ' %10s' "$(paused "$side" "$r")"; done
  for side in "${sides[@]}"; do [[ $side == alone ]] || printf ' %13s' "$(animating "$side" "$r")"; done
  loads=$(for side in "${sides[@]}"; do grep -h '^load' "$work/$side-$r.txt"; done |
    cut -d' ' -f2 | sort -n | sed -n '1p;$p' | paste -sd- -)
  printf '   load %s\n' "$loads"
done

# Medians over the rounds and the ratios (runtime / alone).
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }
over_rounds() { # figure-function side
  for ((r = 1; r <= rounds; r++)); do "$1" "$2" "$r"; done | grep -v '^-$' | median
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b}'; }
echo
echo "medians over $rounds rounds ($seconds s of animation, $clicks clicks each; ratio: to alone):"
for side in "${sides[@]}"; do
  [[ $side == alone ]] && continue
  f=$(over_rounds fps "$side")
  p=$(over_rounds paused "$side")
  printf '  %-8s frames painted per second %s (ratio %s), click to paint paused %s ms (ratio %s), animating %s ms\n' \
    "$side" "$f" "$(ratio "$f" "$(over_rounds fps alone)")" "$p" \
    "$(ratio "$p" "$(over_rounds paused alone)")" "$(over_rounds animating "$side")"
done
printf '  %-8s frames per second %s, click to frame paused %s ms, capture to its client %s ms\n' \
  alone "$(over_rounds fps alone)" "$(over_rounds paused alone)" \
  "$(for ((r = 1; r <= rounds; r++)); do figure "$work/alone-$r.txt" 'capture to client' median; done |
    grep -v '^-$' | median)"

# Each build's frames, every round: median and 90th percentile of each stage,
# and the stale frames dropped.
for side in "${sides[@]}"; do
  [[ $side == alone ]] && continue
  echo
  echo "$side frames (ms; browser_to_ui: the browser's capture to the DLL's UI thread;"
  echo "wait: from there until the window takes the frame to decode):"
  cat "$work"/frames-"$side"-*.txt 2>/dev/null | awk '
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
done
