#!/usr/bin/env bash
# On-demand benchmarks (not part of the test command's pass/fail). Builds what
# it needs, measures every figure in the same run and prints one table per
# edition: each figure beside its peer, as a ratio where a peer exists, with
# its goal.
# Windows client, under Wine:
# figure beside its peer, as a ratio where a peer exists, with its goal.
#   start-up   client to window visible under Wine, against a minimal Win32
#              program of our own (runs in rounds, order rotating, medians);
#              the same minimal program bound to the client's DLLs and
#              manifest shows how much of the difference is DLL loading;
#              the client's traced build (tools/startup-trace) splits the
#              client's own share into its steps
#   idle       CPU ticks of the client's process over 10 s, window open
#   size       the client executable (static) and the DLLs it imports
#   micro      asset request vs bare Brotli decompression, channel refusal vs
#              bare JSON parse, page round trip vs bare fetch
# Linux edition, on one private Xvfb display inside the tests' private world
# (the service's address served from loopback; tools/load-bench/), every
# program as an unprivileged user with a session bus and a running
# accessibility bus:
#   to painted and memory (PSS of every process), against a minimal GTK +
#              WebKitGTK window of our own (also with the hardware-acceleration
#              policy NEVER) and against chromium --app, in rounds, order
#              rotating, medians: the repeat start (each program's HOME kept
#              after one untimed first run) and, apart, the first-ever start
#              (a fresh HOME); each run marked busy when other processes used
#              the machine meanwhile
#   idle       CPU ticks of all the client's processes and of its own over 10 s
#   size       the client executable, stripped
# usage: scripts/bench.sh [--linux | --windows] [rounds] [startup]
#   (default: both editions, 9 rounds; with "startup", the Windows start-up
#   figures alone)
#   ORVIX_LINUX_BUILD_DIR, ORVIX_WINDOWS_BUILD_DIR  build folders (default
#   build/linux, build/windows); WINEPREFIX as for scripts/wine-env.sh;
#   ORVIX_BENCH_BASELINE  another build of the Linux client (say, before a
#   change), measured beside the client in the same rounds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
editions=(linux windows)
case "${1:-}" in
  --linux) editions=(linux); shift ;;
  --windows) editions=(windows); shift ;;
esac
rounds=${1:-9}
only=${2:-}
linux_build=${ORVIX_LINUX_BUILD_DIR:-$root/build/linux}
windows_build=${ORVIX_WINDOWS_BUILD_DIR:-$root/build/windows}

log() { echo "bench: $*" >&2; }

# The traced client's steps: per step, the median over the rounds of the time
# since the process was created, and of the step's own share (the time since
# the step before it, in the order of the medians).
startup_split() {
  local trace=$1
  echo "| step of the traced client | since process creation, median ms | step, median ms |"
  echo "|---|---|---|"
  local steps
  steps=$(awk -F'\t' '!/seen visible/ { print $3 }' "$trace" | awk '!seen[$0]++')
  local step previous_times='' times
  while IFS= read -r step; do
    times=$(awk -F'\t' -v s="$step" '$3 == s { print $1 "\t" $2 }' "$trace")
    local since own
    since=$(cut -f2 <<<"$times" | median)
    if [ -n "$previous_times" ]; then
      own=$(join -t $'\t' <(sort -k1,1 <<<"$previous_times") <(sort -k1,1 <<<"$times") |
        awk -F'\t' '{ print $3 - $2 }' | median)
    else
      own=$since
    fi
    printf '| %s | %.1f | %.1f |\n' "$step" "$since" "$own"
    previous_times=$times
  done <<<"$steps"
  local seen
  seen=$(awk -F'\t' '/seen visible/ { print $2 }' "$trace" | median)
  printf '| launch (wine) to the window seen from outside, median ms | %s | |\n' "$seen"
}

build() {
  log "building (linux: $linux_build, windows: $windows_build)"
  if [ "$only" != startup ]; then
    cmake --preset linux -B "$linux_build" >/dev/null
    cmake --build "$linux_build" -j2 --target assets_handler_benchmark bridge_channel_benchmark \
      velmora-bridge-harness >/dev/null
  fi
  cmake --preset windows -B "$windows_build" >/dev/null
  cmake --build "$windows_build" -j2 --target orvix-desktop velmora-minimal-window \
    velmora-minimal-window-imports velmora-startup-trace recording_runtime >/dev/null
}

client_exe() { echo "$windows_build/app/orvix-desktop.exe"; }
minimal_exe() { echo "$windows_build/tools/minimal-window/velmora-minimal-window.exe"; }
imports_exe() { echo "$windows_build/tools/minimal-window/velmora-minimal-window-imports.exe"; }
traced_exe() { echo "$windows_build/tools/startup-trace/velmora-startup-trace.exe"; }

# A folder holding the client and the minimal programs. No runtime exists
# under Wine: the runtime test double is registered in a private copy of the
# prefix, which the client finds as it finds the real runtime.
stage() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench.XXXXXX")
  cp "$(client_exe)" "$(minimal_exe)" "$(imports_exe)" "$(traced_exe)" "$dir/"
  cp -a "$WINEPREFIX" "$dir/prefix"
  WINEPREFIX="$dir/prefix" "$root/dev-runtimes/register-runtime.sh" \
    "$(ls -d "$windows_build"/dev-runtimes/recording/[0-9]*.[0-9]*.[0-9]*.[0-9]* | head -n1)" >&2
  echo "$dir"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Ends a started program: close its window like a user, then make sure.
finish() {
  local pid=$1 window=$2
  if [ -n "$window" ]; then
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --window "$window" alt+F4 >/dev/null 2>&1 || true
  fi
  for _ in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Starts an executable under Wine and waits for its window; sets started_ms
# (time to the visible window), started_pid and started_window. The poll has
# no sleep: one xdotool search is a few milliseconds. Standard error goes to
# the third argument's file when one is given.
start_until_visible() {
  local exe=$1 title=$2 errors=${3:-/dev/null} start id
  start=$(now_ms)
  wine "$exe" >/dev/null 2>"$errors" </dev/null &
  started_pid=$!
  for _ in $(seq 6000); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      started_ms=$(($(now_ms) - start))
      started_window=$id
      return 0
    fi
    kill -0 "$started_pid" 2>/dev/null || break
  done
  finish "$started_pid" ""
  return 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# utime + stime of a process, in clock ticks (fields 14 and 15 of its stat
# line, counted after the command name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

measure_startup() {
  local dir=$1 i who
  local -a order=(client minimal imports traced)
  for who in "${order[@]}"; do : >"$dir/$who.ms"; done
  : >"$dir/trace.txt"
  : >"$dir/failed-starts"
  # Warm Wine up first, so no program pays for the server's start.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  for i in $(seq "$rounds"); do
    for who in "${order[@]}"; do
      # A start whose window never appears is no figure: it is said, with
      # what the program wrote, and the program is started again (three tries).
      local attempt
      for attempt in 1 2 3; do
        : >"$dir/start.err"
        case $who in
          client) start_until_visible "$dir/orvix-desktop.exe" '^VelmoraAI' "$dir/start.err" ;;
          minimal) start_until_visible "$dir/velmora-minimal-window.exe" '^velmora minimal window$' "$dir/start.err" ;;
          imports) start_until_visible "$dir/velmora-minimal-window-imports.exe" '^velmora minimal window$' "$dir/start.err" ;;
          traced) start_until_visible "$dir/velmora-startup-trace.exe" '^VelmoraAI' "$dir/start.err" ;;
        esac && break
        log "$who window did not appear (round $i, attempt $attempt); it wrote:"
        sed 's/^/bench:   | /' "$dir/start.err" >&2 2>/dev/null
        echo "$who, round $i: $(grep -v '^startup-trace' "$dir/start.err" 2>/dev/null | tr -d '\r' | paste -sd' ')" \
          >>"$dir/failed-starts"
        [ "$attempt" = 3 ] && return 1
        sleep 3
      done
      echo "$started_ms" >>"$dir/$who.ms"
      finish "$started_pid" "$started_window"
      if [ "$who" = traced ]; then
        tr -d '\r' <"$dir/start.err" | awk -v run="$i" -v seen="$started_ms" '
          $1 == "startup-trace" { step = $3; for (f = 4; f <= NF; f++) step = step " " $f
                                  print run "\t" $2 "\t" step }
          END { print run "\t" seen "\tseen visible from outside (launch to window)" }' >>"$dir/trace.txt"
      fi
    done
    order=("${order[@]:1}" "${order[0]}")  # each program goes first in turn
  done
  echo "$(median <"$dir/client.ms") $(median <"$dir/minimal.ms") $(median <"$dir/imports.ms")" \
    "$(median <"$dir/traced.ms")"
}

measure_idle() {
  local dir=$1 before after
  start_until_visible "$dir/orvix-desktop.exe" '^VelmoraAI' || return 1
  # Let start-up (web view creation, first navigation) finish first.
  sleep 3
  before=$(cpu_ticks "$started_pid")
  sleep 10
  after=$(cpu_ticks "$started_pid")
  finish "$started_pid" "$started_window"
  echo $((after - before))
}

# The first number after a key in a tool's output, to two places.
first_number_after() {
  awk -v key="$1" 'index($0, key) {
    s = substr($0, index($0, key) + length(key))
    if (match(s, /[0-9]+(\.[0-9]+)?/)) printf "%.2f\n", substr(s, RSTART, RLENGTH)
    exit
  }'
}

row() { printf '| %-44s | %12s | %12s | %7s | %-10s | %-4s |\n' "$@"; }

met() { awk -v v="$1" -v g="$2" 'BEGIN { print (v != "" && v + 0 <= g + 0) ? "yes" : "NO" }'; }

windows_bench() {
  # The Wine measurements need a display: without one, run again on a private
  # Xvfb display (the build happens only once, in the second run).
  if [ -z "${DISPLAY:-}" ]; then
    "$root/scripts/wine-env.sh" run bash "$0" --windows "$rounds" $only
    return
  fi
  export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix}
  # Wine's own error messages only (a program whose window does not appear is
  # shown with them); no tracing, which would slow what is measured.
  export WINEDEBUG=-all,err+all
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
  windows_figures
}

windows_figures() {
  build
  dir=$(stage)
  export WINEPREFIX="$dir/prefix"
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT

  log "start-up: $rounds rounds"
  measure_startup "$dir" >"$dir/startup"
  read -r client_ms minimal_ms imports_ms traced_ms <"$dir/startup"
  startup_ratio=$(awk -v a="$client_ms" -v b="$minimal_ms" 'BEGIN { printf "%.2f", a / b }')
  imports_ratio=$(awk -v a="$imports_ms" -v b="$minimal_ms" 'BEGIN { printf "%.2f", a / b }')
  own_ratio=$(awk -v a="$client_ms" -v b="$imports_ms" 'BEGIN { printf "%.2f", a / b }')
  startup_rows() {
    row "start-up to visible window, median ms" "$client_ms" "$minimal_ms" "$startup_ratio" "<= 1.10x" \
      "$(met "$startup_ratio" 1.10)"
    row "  minimal program with the client's DLLs, ms" "$imports_ms" "$minimal_ms" "$imports_ratio" "" ""
    row "  client against that DLL-bound program" "$client_ms" "$imports_ms" "$own_ratio" "<= 1.05x" \
      "$(met "$own_ratio" 1.05)"
    row "  traced client (its split below), ms" "$traced_ms" "" "" "" ""
  }
  header() {
    echo
    row figure measured peer ratio goal met
    row "--------------------------------------------" "------------" "------------" "-------" "----------" "----"
  }
  startup_details() {
    echo
    startup_split "$dir/trace.txt"
    echo
    echo "start-up runs, ms: client $(paste -sd' ' "$dir/client.ms"); minimal $(paste -sd' ' "$dir/minimal.ms");" \
      "minimal with the client's DLLs $(paste -sd' ' "$dir/imports.ms"); traced $(paste -sd' ' "$dir/traced.ms")"
    if [ -s "$dir/failed-starts" ]; then
      echo "starts whose window did not appear (started again):"
      sed 's/^/  /' "$dir/failed-starts"
    fi
  }
  machine() {
    echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
      "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo), $(wine --version 2>/dev/null)," \
      "load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC'), clock ticks $(getconf CLK_TCK)/s"
  }
  if [ "$only" = startup ]; then
    header
    startup_rows
    startup_details
    machine
    return 0
  fi

  log "idle: 10 s"
  idle_ticks=$(measure_idle "$dir")

  size=$(stat -c %s "$(client_exe)")
  minimal_size=$(stat -c %s "$(minimal_exe)")
  size_mb=$(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1048576 }')
  imports=$(x86_64-w64-mingw32-objdump -p "$(client_exe)" | awk '/DLL Name:/ { print $3 }' | sort -f)
  import_list=$(echo "$imports" | paste -sd, -)
  imports_ok=yes
  # Only system DLLs: no loader of the web engine, no runtime of the compiler.
  if echo "$imports" | grep -qiE 'webview2|libstdc|libgcc|winpthread'; then imports_ok=NO; fi
  echo "$imports" | grep -qix comctl32.dll || imports_ok=NO

  log "asset request vs bare decompression"
  assets_ratio=$("$root/assets/bench/handler_ratio.sh" "$linux_build/assets/bench/assets_handler_benchmark" 5 2>/dev/null |
    first_number_after "handler / bare decompression (median CPU time):")
  log "channel refusal vs bare JSON parse"
  channel_ratio=$("$linux_build/bridge/bridge_channel_benchmark" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 2>/dev/null |
    first_number_after "channel handler / bare JSON parse:")
  log "page round trip vs bare fetch"
  roundtrip=$(ORVIX_BUILD_DIR="$linux_build" node "$root/tests/browser/perf/roundtrip.mjs" 300 2>/dev/null || true)
  roundtrip_ratio=$(echo "$roundtrip" | first_number_after "ratio:")
  invoke_ms=$(echo "$roundtrip" | first_number_after "invoke -> refusal median:")
  fetch_ms=$(echo "$roundtrip" | first_number_after "bare fetch median:")

  header
  startup_rows
  row "idle CPU over 10 s, clock ticks" "$idle_ticks" "" "" "0" "$(met "$idle_ticks" 0)"
  row "executable size, MB (peer: minimal program)" "$size_mb" \
    "$(awk -v s="$minimal_size" 'BEGIN { printf "%.2f", s / 1048576 }')" "" "<= 1.5" "$(met "$size_mb" 1.5)"
  row "asset request / bare Brotli decompression" "" "" "$assets_ratio" "<= 1.5x" "$(met "$assets_ratio" 1.5)"
  row "channel refusal / bare JSON parse" "" "" "$channel_ratio" "<= 3x" "$(met "$channel_ratio" 3)"
  row "page round trip / bare fetch, median ms" "$invoke_ms" "$fetch_ms" "$roundtrip_ratio" "<= 1.3x" \
    "$(met "$roundtrip_ratio" 1.3)"
  echo
  echo "imports ($imports_ok: system DLLs only, COMCTL32 among them): $import_list"
  startup_details
  machine
}

linux_bench() {
  log "building the Linux edition and its peer ($linux_build)"
  cmake --preset linux -B "$linux_build" >/dev/null
  cmake --build "$linux_build" -j2 --target orvix-desktop velmora-minimal-webkit >/dev/null
  local client=$linux_build/app/orvix-desktop
  local minimal=$linux_build/tools/minimal-webkit/velmora-minimal-webkit
  local results
  results=$(mktemp "${TMPDIR:-/tmp}/velmora-load-bench.XXXXXX")
  log "Linux: $rounds rounds of client, minimal WebKitGTK window (default and NEVER) and chromium --app, then idle"
  # One private display for all three, inside the world that serves the
  # service's address from loopback.
  "$root/tools/load-bench/in_world.sh" --client "$client" --minimal "$minimal" \
    --chromium "$(command -v chromium)" --rounds "$rounds" --out "$results" \
    ${ORVIX_BENCH_BASELINE:+--baseline "$ORVIX_BENCH_BASELINE"}
  echo
  echo "Linux edition, $rounds rounds (medians; $(chromium --version 2>/dev/null)," \
    "WebKitGTK $(pkg-config --modversion webkit2gtk-4.1); GPU render nodes:" \
    "$(ls /dev/dri/renderD* 2>/dev/null | paste -sd' ' - | grep . || echo none))"
  echo
  python3 "$root/tools/load-bench/load_bench.py" --report "$results" \
    --size "client=$client" --size "minimal=$minimal"
  rm -f "$results"
  echo "- machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
    "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)," \
    "$(date -u '+%Y-%m-%d %H:%M UTC'), clock ticks $(getconf CLK_TCK)/s"
}

for edition in "${editions[@]}"; do
  "${edition}_bench"
done
