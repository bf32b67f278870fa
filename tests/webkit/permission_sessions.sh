# shellcheck shell=bash
# Sites' permission requests in the real client, answered in its dialog the
# way a user answers it (keys to the focused dialog, or its close box), and
# the answers kept across a restart of the client with the same home; a
# notification shown on the desktop (a stand-in for its notification service)
# and clicked there.
# Sourced by client_webkit.sh after its other sessions: uses its start_client,
# close_window, $exe and $x11_close, and the scenario page permissions.html.

# The dialog's title in the language of the session's user.
permission_title='^Permission request$'

# permission_dialog: the client's question, once it shows; empty when none
# came within a minute.
permission_dialog() {
  local dialog=
  for _ in $(seq 300); do
    dialog=$(xdotool search --onlyvisible --name "$permission_title" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.2
  done
  echo "$dialog"
}

# permission_step <step> <what the page must see> <answer: allow | block |
# close | none>: shows the scenario page's step and answers the dialog it
# brings (none: the answer kept from before must settle the request with no
# dialog at all).
permission_step() {
  local step=$1 seen=$2 answer=$3 dialog
  site_go "/s/permissions.html?step=$step&$seen"
  if [ "$step" = notify ]; then
    # The page asks from a user's click.
    wait_signal permissions-notify-ready
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  fi
  if [ "$answer" != none ]; then
    dialog=$(permission_dialog)
    check "$step: the client asks the user in its dialog" yes "$([ -n "$dialog" ] && echo yes || echo no)"
    if [ -n "$dialog" ]; then
      xdotool windowfocus --sync "$dialog" 2>/dev/null
      case $answer in
        allow) xdotool key --clearmodifiers alt+a ;;
        block) xdotool key --clearmodifiers alt+b ;;
        close) "$x11_close" "$dialog" ;;
      esac
    fi
  fi
  wait_report "permissions-$step"
  check "$step: no dialog is left open" "" \
    "$(xdotool search --onlyvisible --name "$permission_title" 2>/dev/null)"
}

# The site hands the next page to whichever runner asks first, and the runner
# of the client that ended last may still be waiting for an answer (for up to
# 20 s, fixture_site.py) that would then go to a page that is gone: a new
# client starts once such a wait has run out.
ended_at=$SECONDS
start_after_runners_gone() {
  local waited=$((SECONDS - ended_at))
  [ "$waited" -ge 21 ] || sleep $((21 - waited))
  start_client "$exe"
}

echo "== session: permission requests asked, answered and remembered (a Chinese-speaking user)"
answers_file=$XDG_DATA_HOME/com.orvix.desktop/permissions
permission_title='^权限请求$'
LANGUAGE=zh_CN start_after_runners_gone
permission_step start "notifications=default&query=prompt&geolocation=prompt" none
permission_step notify expect=granted allow
# Closed without an answer: refused this once, and asked again next time.
permission_step locate "" close
permission_step locate expect=denied block
check "the answers are kept in the profile" \
  "allow notifications https://velmora.ai|block geolocation https://velmora.ai" \
  "$(paste -sd'|' "$answers_file" 2>/dev/null)"
close_window
ended_at=$SECONDS

# main_first <other window>: whether xwininfo lists the client's window before
# the other one among the screen's top-level windows (it lists them in their
# stacking order).
main_first() {
  xwininfo -root -children |
    awk -v m="$(printf '0x%x' "$main")" -v o="$(printf '0x%x' "$1")" '
      $1 == m && !mi { mi = NR } $1 == o && !oi { oi = NR }
      END { print (mi && oi) ? ((mi < oi) ? "yes" : "no") : "missing" }'
}

# show_notification: a page's notification reaches the desktop's notification
# service; clicked there while another program's window lies over the
# client's, it reaches the page and brings the client's window forward.
show_notification() {
  local log=$world/notifications.log other_pid other id
  site_go /s/permissions.html?step=show
  for _ in $(seq 300); do grep -q '^notify ' "$log" && break; sleep 0.2; done
  check "the notification is shown on the desktop" "Velmora notification | from the page" \
    "$(sed -n 's/^notify [0-9]* \(.*\) | .*$/\1/p' "$log" | head -1)"
  /usr/bin/python3 "$here/drag_source.py" "$log" 200 200 >"$world/other.log" 2>&1 &
  other_pid=$!
  for _ in $(seq 100); do grep -q ready "$world/other.log" && break; sleep 0.1; done
  other=$(xdotool search --name '^Velmora drag source' | head -1)
  # Raised over the client's window, as a user raises another program.
  xdotool windowraise "$other"
  local before after=
  before=$(main_first "$other")
  id=$(sed -n 's/^notify \([0-9]*\) .*/\1/p' "$log" | head -1)
  gdbus call --session --dest org.freedesktop.Notifications \
    --object-path /org/freedesktop/Notifications \
    --method ai.velmora.NotificationStandIn.Click "${id:-0}" >/dev/null
  wait_report permissions-show
  # The two windows' order turns round once the client's is raised.
  for _ in $(seq 50); do
    after=$(main_first "$other")
    [ "$after" != "$before" ] && break
    sleep 0.2
  done
  check "the click brought the client's window forward over the other program's" yes \
    "$([ "$before" != missing ] && [ "$after" != missing ] && [ "$after" != "$before" ] && echo yes || echo no)"
  kill "$other_pid" 2>/dev/null
}

echo "== session: the same home after a restart"
permission_title='^Permission request$'
/usr/bin/python3 "$here/notification_standin.py" >"$world/notifications.log" 2>&1 &
notification_pid=$!
for _ in $(seq 100); do grep -q '^ready' "$world/notifications.log" && break; sleep 0.1; done
start_after_runners_gone
permission_step start "notifications=granted&query=granted" none
permission_step notify expect=granted none
permission_step locate expect=denied none
show_notification
close_window
kill "$notification_pid" 2>/dev/null
