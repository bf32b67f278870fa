#!/usr/bin/env bash
# System test: the real client with this runtime registered per user in a
# private copy of the Wine prefix, and the service's host played by a fixture
# site over loopback HTTPS (reached through browser arguments; only the test
# certificate is trusted). The page is painted into the client window, a real
# click (xdotool) reaches it and repaints it, Alt+F4 ends the client with 0,
# and no Chromium process is left.
# usage: client_system.sh <orvix-desktop.exe> <runtime folder> <register-runtime.sh>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../../scripts/wine-env.sh" run bash "$0" "$@"
fi
system=$here/../../../tests/system
source "$system/lib.sh"
source "$system/webview_system_lib.sh"

exe=$1 runtime=$2 register=$3
dir=$(stage_executable "$exe")
export WINEPREFIX=$dir/prefix
site_pid=
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
  # Nothing of this run's browser may survive a failed case either.
  local pids
  pids=$(pgrep -f -- "--user-data-dir=$dir/" || true)
  # shellcheck disable=SC2086 # one pid per word
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null
  stop_prefix "$WINEPREFIX"
  rm -rf "$dir"
}
trap cleanup EXIT
make_prefix "$WINEPREFIX" || fail "no prefix to copy"
wine cmd /c exit >/dev/null 2>&1 </dev/null
"$register" "$runtime" || fail "registering $runtime failed"

# The fixture site with a certificate of its own for velmora.ai.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=velmora.ai \
  -addext subjectAltName=DNS:velmora.ai -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null ||
  fail "no test certificate"
spki=$(openssl x509 -pubkey -noout -in "$dir/cert.pem" | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
python3 "$here/fixture_site.py" "$dir/cert.pem" "$dir/key.pem" "$dir/port" &
site_pid=$!
for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
port=$(cat "$dir/port") || fail "the fixture site did not start"
export WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS="--host-resolver-rules=\"MAP velmora.ai:443 127.0.0.1:$port\" --ignore-certificate-errors-spki-list=$spki"

bash -c 'cd "$1" && exec wine "$2"' _ "$dir" "$dir/$(basename "$exe")" >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
pid=$!
main=$(wait_for_window '^VelmoraAI' 60) || fail "main window did not appear"

# The colour at the middle of the client area, as "r g b" (0-255).
center_color() {
  local shot=$dir/shot.png
  import -window "$main" "$shot" 2>/dev/null || return 1
  local w h
  read -r w h < <(identify -format '%w %h' "$shot")
  convert "$shot" -format '%[fx:int(255*p{'$((w / 2))','$((h / 2))'}.r)] %[fx:int(255*p{'$((w / 2))','$((h / 2))'}.g)] %[fx:int(255*p{'$((w / 2))','$((h / 2))'}.b)]' info:
}
# Waits up to $4 seconds for the middle to show about (r, g, b).
wait_for_color() {
  local deadline=$((SECONDS + $4)) seen=
  while [ $SECONDS -lt $deadline ]; do
    seen=$(center_color) || true
    read -r r g b <<<"${seen:-0 0 0}"
    if [ $((r - $1)) -le 8 ] && [ $(($1 - r)) -le 8 ] && [ $((g - $2)) -le 8 ] &&
       [ $(($2 - g)) -le 8 ] && [ $((b - $3)) -le 8 ] && [ $(($3 - b)) -le 8 ]; then
      return 0
    fi
    sleep 0.5
  done
  echo "last colour seen: $seen" >&2
  return 1
}

wait_for_color 200 40 120 120 || {
  cat "$dir/stderr.txt" >&2
  fail "the fixture page was not painted in the client window"
}
cp "$dir/shot.png" "${ORVIX_SCREENSHOT:-/dev/null}" 2>/dev/null || true

# A real click in the client area turns the page green.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_for_color 40 200 120 60 || fail "the click did not reach the page"

xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --window "$main" alt+F4 2>/dev/null
wait_for_exit "$pid" 60 || fail "the client did not end after Alt+F4"
[ "$EXIT_CODE" = 0 ] || { cat "$dir/stderr.txt" >&2; fail "exit code $EXIT_CODE, expected 0"; }
for _ in $(seq 120); do
  [ -z "$(pgrep -f -- "--user-data-dir=$dir/")" ] && break
  sleep 0.5
done
left=$(pgrep -f -- "--user-data-dir=$dir/" | wc -l)
[ "$left" -eq 0 ] || fail "$left Chromium processes outlived the client"
echo "ok: page painted, click reached it, Alt+F4 exit 0, no Chromium left"
