#!/usr/bin/env bash
# Runs load_bench.py inside the tests' private world (tests/webkit/world.sh):
# the service's address resolves to loopback, the world's test CA is trusted,
# and one private display and session bus serve every program. The bench
# serves its own page on the world's :443 with the world's certificate, in
# place of the fixture site, so that the page's mark is timed in the same
# process that starts the programs. The programs run as an unprivileged user
# that exists only in this world (passwd and group bind-mounted), as a user's
# programs do: Chromium with its sandbox, WebKit's page processes in theirs.
#
# usage: in_world.sh <load_bench.py arguments except --cert/--key>   (root)
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../tests/webkit/world.sh
source "$src/tests/webkit/world.sh"
enter_world "$0" "$@"

world=
trap '[ -z "$world" ] || stop_world' EXIT
# The display's socket in a folder of this namespace's own: the folder is
# shared with every other world on the machine, and another world's X server
# ending (or cleaning up) there took this one's socket away mid-run, after
# which the sandboxed page processes could no longer reach the display.
mount --make-rprivate /
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
start_world
kill "$site_pid" && wait "$site_pid" 2>/dev/null || true
site_pid=

user=velmora-bench
uid=$(awk -F: '{ taken[$3] = 1 } END { for (u = 64000; u in taken; u++); print u }' /etc/passwd /etc/group)
cp /etc/passwd "$world/passwd" && cp /etc/group "$world/group"
echo "$user:x:$uid:$uid:VelmoraAI benchmark:/nonexistent:/usr/sbin/nologin" >>"$world/passwd"
echo "$user:x:$uid:" >>"$world/group"
chmod 644 "$world/passwd" "$world/group"
mount --bind "$world/passwd" /etc/passwd
mount --bind "$world/group" /etc/group

python3 "$src/tools/load-bench/load_bench.py" "$@" --cert "$world/cert.pem" --key "$world/key.pem" \
  --user "$user" --helper-pid "$xvfb_pid" --helper-pid "$bus_pid"
