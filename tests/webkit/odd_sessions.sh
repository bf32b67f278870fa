# shellcheck shell=bash
# Sourced by client_webkit.sh after its main session: sessions of the real
# client against a portal that answers badly or late, and a page that posts
# while it navigates to the application origin.

echo "== session: a portal that answers its readings with an empty tuple"
stop_portal
start_portal 1 empty || exit 1
# Every GLib critical ends the client here.
G_DEBUG=fatal-criticals start_client "$exe"
site_go /s/theme-held.html
wait_report theme-held-ready
check "with no usable answer, the GTK theme's name decides: light" false \
  "$(report_value .figures.dark)"
check "the client asked the portal" yes "$(grep -q '^call Read' "$portal_log" && echo yes || echo no)"
alive "the empty answers"
check "no GLib critical on standard error" "" "$(grep -i critical "$stderr_file" | head -3)"
close_window

echo "== session: a portal whose first answers come after a change"
stop_portal
# Light when asked; the answers wait until the test releases them.
start_portal 2 held || exit 1
start_client "$exe"
site_go "/s/theme-held.html?follow"
wait_report theme-held-ready
check "the page starts light (the GTK theme's name, the portal has not answered)" false \
  "$(report_value .figures.dark)"
set_color_scheme 1
wait_report theme-held-change-1
check "the desktop turning dark reaches the page" true "$(report_value .figures.dark)"
gdbus call --session --dest org.freedesktop.portal.Desktop \
  --object-path /org/freedesktop/portal/desktop \
  --method ai.velmora.PortalStandIn.ReleaseReplies >/dev/null
check "the portal answered the first readings (light) after the change" yes \
  "$(grep -q '^released [1-9]' "$portal_log" && echo yes || echo no)"
REPORT=$(site --max-time 20 -w '\n%{http_code}' \
  "https://127.0.0.1:$port/control/report/theme-held-change-2?wait=10")
check "the late answers do not undo the change: no second change within 10 s" 504 \
  "${REPORT##*$'\n'}"

echo "== the same session: a page that posts while it navigates to the application origin"
site_go "/s/message-origins.html?app=velmora://localhost&channel=ipc://localhost/"
wait_report message-origins
for _ in $(seq 240); do [ "$(site_hits /credited/left)" -gt 0 ] && break; sleep 0.5; done
check "the page went to the application origin" 1 "$(site_hits /credited/left)"
for sender in top frame; do
  check "messages of the $sender were answered as remote" yes \
    "$([ "$(site_hits "/credited/$sender-remote")" -gt 0 ] && echo yes || echo no)"
  check "no message of the $sender, before or while navigating, was credited to the application origin" 0 \
    "$(site_hits "/credited/$sender-local")"
  check "no message of the $sender got another answer" 0 "$(site_hits "/credited/$sender-other")"
done
close_window

# The sessions after these meet the portal the level started with: dark,
# answering at once.
stop_portal
start_portal 1 || exit 1
