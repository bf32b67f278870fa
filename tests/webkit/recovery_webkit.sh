# shellcheck shell=bash
# shellcheck disable=SC2154 # here, exe, world and the checks come from client_webkit.sh
# The page and the site coming back, sourced by client_webkit.sh (its world,
# helpers and checks): the client started while the site is down shows its
# own page (dark, as the desktop) and opens the site by itself once the site
# is up again; then the page's process killed once is reloaded by itself with
# a working bridge, killed again at once shows the client's own page and no
# reload, and that page's button, clicked with the real pointer, brings the
# site's page back. Last, the site with a certificate the client does not
# trust: the client's own page, and no request reaches the site.

# own_page: the client's page as a screenshot shows it: "<x> <y> <dark share>"
# of its button, or nothing while no button is seen.
own_page() {
  local seen
  seen=$(import -window "$main" -depth 8 ppm:- 2>/dev/null | /usr/bin/python3 "$here/page_pixels.py")
  local button dark
  button=$(sed -n 's/^button \([0-9]* [0-9]*\)$/\1/p' <<<"$seen")
  dark=$(sed -n 's/^dark //p' <<<"$seen")
  [ -n "$button" ] && echo "$button $dark"
}

# wait_own_page: waits (a generous minute) for the client's page; prints it.
wait_own_page() {
  local page=
  for _ in $(seq 60); do
    page=$(own_page) && break
    sleep 1
  done
  echo "$page"
}

# The client's page processes, killed as a crash ends them.
kill_page_processes() {
  local p
  for p in $(descendants "$pid"); do
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q '^[^ ]*/WebKitWebProcess ' &&
      kill -KILL "$p"
  done
}

# start_unready <name>: the client, waited for only until its window shows;
# $pid, $main.
start_unready() {
  stderr_file=$world/stderr-$1.txt
  "$exe" >"$world/stdout.txt" 2>"$stderr_file" &
  pid=$!
  main=
  for _ in $(seq 300); do
    main=$(xdotool search --onlyvisible --name '^VelmoraAI' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    sleep 0.2
  done
  [ -n "$main" ] || { echo "FAIL the main window did not appear"; show_tail "$stderr_file"; exit 1; }
}

echo "== session: the site down at start, then the page's process ending"
stop_site
start_unready recovery
page=$(wait_own_page)
check "the site down at start: the client shows its own page with its button" yes \
  "$([ -n "$page" ] && echo yes || echo no)"
check "the client's page follows the desktop's dark theme" yes \
  "$(awk '{ print ($3 > 0.5) ? "yes" : "no" }' <<<"${page:-0 0 0}")"
start_site
# The client retries at most 30 s apart: a generous deadline for a hang.
for _ in $(seq 180); do [ "$(site_hits /next)" -gt 0 ] && break; sleep 0.5; done
check "the site up again: the client opened it with no user action" yes \
  "$([ "$(site_hits /next)" -gt 0 ] && echo yes || echo no)"

site_go /s/renderer.html
wait_report renderer-ready
kill_page_processes
echo "     the page's process killed once"
wait_report renderer-ready
check "killed once, the page was reloaded by itself" 2 "$(site_hits /s/renderer.html)"

kill_page_processes
echo "     the page's process killed again at once"
page=$(wait_own_page)
check "killed again within the minute: the client shows its own page" yes \
  "$([ -n "$page" ] && echo yes || echo no)"
check "killed again within the minute: no reload by itself" 2 "$(site_hits /s/renderer.html)"
if [ -n "$page" ]; then
  read -r bx by _ <<<"$page"
  xdotool mousemove --window "$main" "$bx" "$by" click 1
  wait_report renderer-ready
  check "the button of the client's page reloaded the site's page" 3 \
    "$(site_hits /s/renderer.html)"
fi
alive "the page's process ended twice"
close_window

echo "== session: the site with a certificate the client does not trust"
stop_site
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=velmora.ai \
  -addext subjectAltName=DNS:velmora.ai -keyout "$world/untrusted-key.pem" \
  -out "$world/untrusted.pem" 2>/dev/null
start_site "$world/untrusted.pem" "$world/untrusted-key.pem"
start_unready untrusted
page=$(wait_own_page)
check "a refused certificate: the client shows its own page" yes \
  "$([ -n "$page" ] && echo yes || echo no)"
check "a refused certificate: no request reached the site" 0 "$(site_hits /)"
close_window

# The sessions after this one meet the site as the world made it.
stop_site
start_site || exit 1
