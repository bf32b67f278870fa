# shellcheck shell=bash
# Sourced by client_webkit.sh: what a site keeps in the profile survives a
# restart, whether the user closed the window or the session ended the
# client with a signal; session cookies do not. A signal ends the client
# with exit code 0, as a user's close does.

echo "== session: a site's storage, then the window closed"
# The session before ended on the runner page, whose ask for the next page
# may still be held at the site (up to its 20 s) and would take this
# session's page with it; it is let run out first.
sleep 21
start_client "$exe"
site_go "/s/storage.html?write=closed"
wait_report storage-written
close_window

echo "== session: the storage back, then SIGTERM"
start_client "$exe"
site_go "/s/storage.html?expect=closed&write=signalled"
wait_report storage-closed
end_client "SIGTERM" kill -TERM "$pid"

echo "== session: the storage back after SIGTERM"
start_client "$exe"
site_go "/s/storage.html?expect=signalled"
wait_report storage-signalled
close_window

for signal in HUP INT; do
  echo "== session: SIG$signal"
  start_client "$exe"
  end_client "SIG$signal" kill "-$signal" "$pid"
done
