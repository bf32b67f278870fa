# shellcheck shell=bash
# Sessions of the real client on this runtime: a private prefix copy with the
# runtime registered, the fixture site over loopback HTTPS for the service's
# host (reached through browser arguments; only the test certificate is
# trusted), the client started against it. In a scenario session one client
# start walks through many scenario pages of the site (see fixture_site.py),
# each page reports what it saw, and the window is watched from outside all
# along (WM_NULL every 100 ms; one unanswered within 5 s fails the case).
# Sourced by the system test scripts after lib.sh and webview_system_lib.sh;
# they run on a private display (scripts/wine-env.sh).
#
# After start_session: $dir (the session's folder), $port (the site),
# $pid (the client's Wine process), $main (its X window), $stderr_file.
# Checks print one line each and count failures in $failures.

failures=0
site_pid=
watch_pid=
targets_pid=
pid=

# show_tail <file>: the end of a file, indented, for a failed check.
show_tail() { [ -f "$1" ] && tail -n 20 "$1" | sed 's/^/     | /'; }

session_cleanup() {
  [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
  [ -n "$targets_pid" ] && kill "$targets_pid" 2>/dev/null
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
  # Nothing of this session's browser may survive a failed case either.
  local pids
  pids=$(pgrep -f -- "--user-data-dir=$dir/" || true)
  # shellcheck disable=SC2086 # one pid per word
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null
  stop_prefix "$WINEPREFIX"
  rm -rf "$dir"
}

# start_session <orvix-desktop.exe> <runtime folder> <register-runtime.sh> [<probe.exe>]
# With the probe, a scenario session: the site's home page is the runner and
# the window is watched. Without, the site's home page is its one plain page.
start_session() {
  local exe=$1 runtime=$2 register=$3
  probe_exe=${4:-}
  dir=$(stage_executable "$exe")
  export WINEPREFIX=$dir/prefix
  trap session_cleanup EXIT
  make_prefix "$WINEPREFIX" || fail "no prefix to copy"
  # Wine links the user's Downloads folder to the Linux home; downloads of
  # this session land in a folder of the prefix instead.
  rm -f "$(downloads_folder)" && mkdir -p "$(downloads_folder)"
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  "$register" "$runtime" || fail "registering $runtime failed"

  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=velmora.ai \
    -addext subjectAltName=DNS:velmora.ai -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null ||
    fail "no test certificate"
  local spki
  spki=$(openssl x509 -pubkey -noout -in "$dir/cert.pem" | openssl pkey -pubin -outform der |
    openssl dgst -sha256 -binary | base64)
  python3 "$here/fixture_site.py" "$dir/cert.pem" "$dir/key.pem" "$dir/port" \
    ${probe_exe:+"$here/scenarios"} &
  site_pid=$!
  for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
  port=$(cat "$dir/port") || fail "the fixture site did not start"
  export WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS="--host-resolver-rules=\"MAP velmora.ai:443 127.0.0.1:$port\" --ignore-certificate-errors-spki-list=$spki"

  stderr_file=$dir/stderr.txt
  bash -c 'cd "$1" && exec wine "$2"' _ "$dir" "$dir/$(basename "$exe")" >"$dir/stdout.txt" 2>"$stderr_file" &
  pid=$!
  main=$(wait_for_window '^VelmoraAI' 60) || fail "main window did not appear"
  [ -n "$probe_exe" ] || return 0
  wine "$probe_exe" watch >"$dir/watch.txt" 2>"$dir/watch-stderr.txt" &
  watch_pid=$!
  : >"$dir/targets.txt"
  watch_targets &
  targets_pid=$!
  # Ready once the runner page asks for its first scenario. The start-up
  # (the browser starting, the first page) is shown, not judged: the cases
  # are what the client must stay responsive through.
  local deadline=$((SECONDS + 120))
  while [ "$(site_hits /next)" = 0 ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  [ "$(site_hits /next)" != 0 ] || fail "the runner page did not load"
  echo "     start-up: $(watch_summary 0)"
}

downloads_folder() { echo "$WINEPREFIX/drive_c/users/$(id -un)/Downloads"; }

# site <curl arguments...>: a request to the fixture site's control side.
site() { curl -sk --max-time 120 "$@"; }
site_go() { site -X POST --data-binary "$1" "https://127.0.0.1:$port/control/go" >/dev/null; }
site_hits() { site "https://127.0.0.1:$port/control/hits/${1#/}"; }

# wait_report <name> [seconds]: the page's report in $REPORT; prints its checks
# and counts the failed ones. A report that never comes is a failure too.
wait_report() {
  local name=$1 seconds=${2:-120}
  REPORT=$(site --max-time $((seconds + 10)) -w '\n%{http_code}' \
    "https://127.0.0.1:$port/control/report/$name?wait=$seconds")
  local code=${REPORT##*$'\n'}
  REPORT=${REPORT%$'\n'*}
  if [ "$code" != 200 ]; then
    echo "FAIL $name: no report from the page within $seconds s (site answered $code)"
    failures=$((failures + 1))
    REPORT='{}'
    return 1
  fi
  local lines
  lines=$(jq -r '.checks[]? | (if .ok then "ok   " else "FAIL " end) + .what +
      (if .ok then "" else ": expected " + (.want | tojson) + ", got " + (.seen | tojson) end)' \
    <<<"$REPORT")
  echo "$lines"
  failures=$((failures + $(grep -c '^FAIL' <<<"$lines")))
  [ "$(jq '.checks | length' <<<"$REPORT")" -gt 0 ] || {
    echo "FAIL $name: the report holds no checks"
    failures=$((failures + 1))
  }
}
# wait_signal <name> [seconds]: waits for a page's report that carries no
# checks (a page saying how far it got).
wait_signal() {
  local code
  code=$(site --max-time $((${2:-120} + 10)) -o /dev/null -w '%{http_code}' \
    "https://127.0.0.1:$port/control/report/$1?wait=${2:-120}")
  [ "$code" = 200 ] || {
    echo "FAIL $1: the page did not get there within ${2:-120} s"
    failures=$((failures + 1))
    return 1
  }
}
# report_value <jq path>: a figure from the last report.
report_value() { jq -r "$1" <<<"$REPORT"; }

# The watcher's lines so far; a case remembers this before it starts.
watch_mark() { wc -l <"$dir/watch.txt"; }

# watch_figures <mark> [<end mark>]: "<pings> <unanswered> <worst> <over
# 500 ms> <median> <95th percentile>" since the mark (times in ms;
# unanswered: not within Windows' 5 s hung-window limit).
watch_figures() {
  local lines
  lines=$(sed -n "$(($1 + 1)),${2:-\$}p" "$dir/watch.txt" | tr -d '\r')
  {
    # The counts first, then every answer time, sorted.
    awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "=")
             if (kv[1] == "pings") p += kv[2]; if (kv[1] == "unanswered") u += kv[2] } }
         END { print p + 0, u + 0 }' <<<"$lines"
    sed -n 's/.* answers=//p' <<<"$lines" | tr ',' '\n' | grep -v '^-\?$' | sort -n
  } | awk 'NR == 1 { counts = $0; next }
           { t[++n] = $1 + 0; if ($1 + 0 > 500) slow++ }
           END { printf "%s %.1f %d %.1f %.1f", counts, n ? t[n] : 0, slow,
                   n ? t[int((n + 1) / 2)] : 0, n ? t[int(n * 0.95 + 0.999)] : 0 }'
}

# watch_summary <mark> [<end mark>]: the same figures in words.
watch_summary() {
  local pings unanswered worst slow median p95
  read -r pings unanswered worst slow median p95 <<<"$(watch_figures "$@")"
  echo "$pings WM_NULL, $unanswered unanswered within 5 s; answered in median $median ms," \
    "95th percentile $p95 ms, worst $worst ms, $slow over 500 ms"
}

# responsive <what> <mark>: every WM_NULL sent since the mark was answered
# within Windows' hung-window limit (5 s): a window past it is one a user
# sees as not responding. The answer times are shown, not judged: on a busy
# machine they say as much about the machine as about the client (the load
# benchmark reports them). Waits for two more full seconds of watching first,
# so the case's last moments are covered and an empty stretch cannot pass.
responsive() {
  local what=$1 mark=$2 deadline=$((SECONDS + 30))
  while [ "$(watch_mark)" -lt $((mark + 2)) ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  local pings unanswered
  read -r pings unanswered _ <<<"$(watch_figures "$mark")"
  if [ "${pings:-0}" -gt 0 ] && [ "$unanswered" = 0 ]; then
    echo "ok   $what: the window answered every WM_NULL ($(watch_summary "$mark"))"
  else
    echo "FAIL $what: ${unanswered:-?} of ${pings:-0} WM_NULL unanswered within 5 s"
    tail -n +$((mark + 1)) "$dir/watch.txt" | grep -v 'unanswered=0' | sed 's/^/     | /'
    failures=$((failures + 1))
  fi
}

# stderr_since <bytes>: what the client wrote to standard error since then.
stderr_size() { stat -c %s "$stderr_file"; }
stderr_since() { tail -c +$(($1 + 1)) "$stderr_file"; }
# quiet <what> <bytes>: nothing written to standard error since then.
quiet() {
  local written
  written=$(stderr_since "$2")
  if [ -z "$written" ]; then
    echo "ok   $1: nothing on standard error"
  else
    echo "FAIL $1: standard error got:"
    head -c 2000 <<<"$written" | sed 's/^/     | /'
    failures=$((failures + 1))
  fi
}

# The browser's DevTools endpoint, as this session's Chromium announced it in
# the profile (the copied prefix may hold older announcements of other runs).
devtools_port() {
  local file
  file=$(find "$WINEPREFIX/drive_c" -name DevToolsActivePort -newer "$dir/port" 2>/dev/null |
    head -1)
  [ -n "$file" ] && head -1 "$file"
}
# Every page target that exists at some moment, polled every 100 ms in the
# background (a window that opens and closes again in between is seen too).
watch_targets() {
  local devtools=
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$devtools" ]; then
      devtools=$(devtools_port)
      sleep 0.2
      continue
    fi
    # One line per poll, so a mark is always taken after a complete poll.
    curl -s --max-time 5 "http://127.0.0.1:$devtools/json/list" 2>/dev/null |
      jq -r '[.[] | select(.type == "page") | .id] | join(" ")' 2>/dev/null >>"$dir/targets.txt"
    sleep 0.1
  done
}
# targets_mark: the polls so far, once at least one listed a page target.
targets_mark() {
  local deadline=$((SECONDS + 120))
  while ! grep -q . "$dir/targets.txt" && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  wc -l <"$dir/targets.txt"
}
# no_new_targets <what> <mark>: no page target appeared since the mark that
# was not there before it (Chromium keeps a tab of its own besides the web
# view's page; those were there before).
no_new_targets() {
  local before new
  before=$(head -n "$2" "$dir/targets.txt" | tr ' ' '\n' | grep . | sort -u)
  new=$(tail -n +$(($2 + 1)) "$dir/targets.txt" | tr ' ' '\n' | grep . | sort -u |
    comm -13 <(echo "$before") -)
  if [ -n "$before" ] && [ -z "$new" ]; then
    echo "ok   $1: no new page target appeared"
  else
    echo "FAIL $1: new page targets: ${new:-(none seen before either)}"
    failures=$((failures + 1))
  fi
}

# The client's Wine process: its private memory (bytes of private pages,
# resident or swapped; Wine reports no private figure for another process)
# and its processor time in clock ticks.
private_bytes() {
  awk '/^Private_|^Swap:/ { kb += $2 } END { print kb * 1024 }' "/proc/$pid/smaps_rollup"
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

alive() {
  if kill -0 "$pid" 2>/dev/null && xdotool search --name '^VelmoraAI' >/dev/null 2>&1; then
    echo "ok   $1: the client is running, its window is there"
  else
    echo "FAIL $1: the client or its window is gone"
    failures=$((failures + 1))
  fi
}

# end_with_alt_f4: Alt+F4 ends the client with exit code 0 and no Chromium
# process of the session is left.
end_with_alt_f4() {
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key --window "$main" alt+F4 2>/dev/null
  if wait_for_exit "$pid" 60; then
    check "Alt+F4 ends the client with exit code 0" 0 "$EXIT_CODE"
  else
    check "the client ends after Alt+F4" ended "still running"
  fi
  pid=
  local left
  for _ in $(seq 120); do
    left=$(pgrep -f -- "--user-data-dir=$dir/" | wc -l)
    [ "$left" -eq 0 ] && break
    sleep 0.5
  done
  check "no Chromium process outlives the client" 0 "$left"
}

# finish: the session's verdict, with standard error when something failed.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "client standard error:"
    show_tail "$stderr_file"
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

# The session's renderer processes: descendants of its browser process (the
# one whose command line names the session's user data folder and no process
# type) started as "--type=renderer".
session_renderers() {
  local browser
  browser=$(pgrep -f -- "--user-data-dir=$dir/" | while read -r p; do
    grep -qz -- '^--type=' "/proc/$p/cmdline" 2>/dev/null || echo "$p"
  done | head -1)
  [ -n "$browser" ] || return 0
  local level=$browser next
  while [ -n "$level" ]; do
    next=$(for p in $level; do pgrep -P "$p"; done)
    for p in $next; do
      tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q -- '--type=renderer' && echo "$p"
    done
    level=$next
  done
}
