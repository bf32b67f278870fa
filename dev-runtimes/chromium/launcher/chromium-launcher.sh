#!/bin/bash
# Starts Chromium for the runtime DLL and ends it together with the client.
#
# usage: chromium-launcher.sh <lifeline port> <token> <user data folder> <chromium> [args...]
#
# The DLL listens on 127.0.0.1:<lifeline port>; this script connects back to it
# and greets it with the token, so the DLL knows the connection is its own
# launcher's. The connection is the lifeline: the kernel closes it when the
# client's process ends, however it ends (kill -9 included), and this script
# then ends Chromium's whole process group. Wine gives no other signal: it
# double-forks Linux children (the parent is pid 1) and hands them /dev/null
# instead of a pipe as standard input.
#
# Reports to the DLL, one line each:
#   devtools <port> <path>   Chromium announced its DevTools endpoint
#   exited <status>          Chromium ended before announcing it
set -u
[ $# -ge 4 ] || { echo "usage: $0 <lifeline port> <token> <user data folder> <chromium> [args...]" >&2; exit 2; }
port=$1 token=$2 user_data=$3
shift 3

exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 1
printf 'hello %s\n' "$token" >&3

mkdir -p "$user_data"
active=$user_data/DevToolsActivePort
rm -f "$active"

# Chromium's sandbox cannot start as root.
if [ "$(id -u)" = 0 ]; then set -- "$@" --no-sandbox; fi

# A session (and so a process group) of its own, so that ending the group
# reaches every process Chromium starts and nothing of the client's.
setsid "$@" </dev/null >/dev/null 2>"$user_data/chromium-stderr.log" &
browser=$!

stop_browser() {
  kill -TERM -- "-$browser" 2>/dev/null || return 0
  # Chromium shuts down in about two seconds on a busy machine; one that
  # hangs is killed.
  for _ in $(seq 200); do
    kill -0 -- "-$browser" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL -- "-$browser" 2>/dev/null
  return 0
}
trap 'stop_browser; exit 0' TERM HUP INT

# The file is complete once its second line (the browser target's path) is
# there; Chromium writes no line feed after it.
while :; do
  if ! kill -0 "$browser" 2>/dev/null; then
    wait "$browser"
    printf 'exited %d\n' "$?" >&3
    exit 0
  fi
  if [ -s "$active" ] && grep -q '^/devtools/' "$active" 2>/dev/null; then
    { read -r devtools_port; read -r devtools_path; } <"$active"
    printf 'devtools %s %s\n' "$devtools_port" "$devtools_path" >&3
    break
  fi
  sleep 0.05
done

# Blocks until the DLL closes its end or its process is gone.
while read -r -u 3 _; do :; done
stop_browser
