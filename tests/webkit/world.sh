# shellcheck shell=bash
# A private world for one run of the Linux client, so that it can open the
# compiled-in https://velmora.ai/ and find our fixture site there, with no
# switch in the client: the script re-runs itself (as root) in new mount and
# network namespaces, where
#   - the network is loopback only: lo up, plus one address outside 127/8
#     that nothing is ever sent to (glibc's AI_ADDRCONFIG asks for a
#     configured non-loopback address before it resolves any name);
#   - /etc/hosts names 127.0.0.1 for velmora.ai, and the system CA bundle
#     (which GnuTLS reads) gains a test CA made here, both bind-mounted;
#   - the fixture site serves HTTPS on 127.0.0.1:443 with a certificate of
#     that CA;
#   - a private Xvfb display (its socket folder mounted afresh) and a private
#     session bus with a stand-in for the desktop portal's Settings;
#   - HOME and the XDG folders (profile, cache, Downloads) in the run's
#     temporary folder.
# Nothing of this reaches the machine outside the namespaces.
#
# After enter_world and start_world: $world (the run's folder), $downloads,
# $portal_log. The caller traps stop_world.

world_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
site_pid=
xvfb_pid=
bus_pid=
portal_pid=

# enter_world "$0" "$@": re-runs the calling script inside the namespaces.
enter_world() {
  if [ -z "${ORVIX_IN_WORLD:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "the webkit tests need root (namespaces, port 443)" >&2; exit 1; }
    exec unshare --mount --net --fork env ORVIX_IN_WORLD=1 bash "$@"
  fi
}

make_certificates() {
  local d=$1
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Velmora test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$d/ca.key" -out "$d/ca.pem" 2>/dev/null &&
    openssl req -newkey rsa:2048 -nodes -subj /CN=velmora.ai -keyout "$d/key.pem" \
      -out "$d/site.csr" 2>/dev/null &&
    printf 'subjectAltName=DNS:velmora.ai\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
      >"$d/site.ext" &&
    openssl x509 -req -in "$d/site.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial \
      -days 2 -extfile "$d/site.ext" -out "$d/cert.pem" 2>/dev/null
}

# start_world <scenario folder...>: the namespace's network, files, display,
# bus and site. The scenario folders' files are served together under /s/.
start_world() {
  world=$(mktemp -d /tmp/orvix-webkit.XXXXXX)
  # Our mounts stay in this namespace.
  mount --make-rprivate /
  # So does the display's socket: in the machine's shared socket folder,
  # another world's display server could remove it as stale.
  mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  ip link set lo up
  ip addr add 192.0.2.1/32 dev lo

  make_certificates "$world" || { echo "no test certificates" >&2; return 1; }
  cat /etc/ssl/certs/ca-certificates.crt "$world/ca.pem" >"$world/ca-bundle.crt"
  mount --bind "$world/ca-bundle.crt" /etc/ssl/certs/ca-certificates.crt
  printf '127.0.0.1 localhost\n::1 localhost\n127.0.0.1 velmora.ai\n' >"$world/hosts"
  mount --bind "$world/hosts" /etc/hosts

  mkdir -p "$world/scenarios"
  local folder
  for folder in "$@"; do ln -sf "$folder"/* "$world/scenarios/"; done
  launch_site

  export HOME=$world/home XDG_CONFIG_HOME=$world/home/.config
  export XDG_DATA_HOME=$world/home/.local/share XDG_CACHE_HOME=$world/home/.cache
  export XDG_RUNTIME_DIR=$world/run
  downloads=$HOME/Downloads
  mkdir -p "$XDG_CONFIG_HOME" "$downloads" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  # shellcheck disable=SC2016 # written for the client to expand
  echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  # No accessibility bus in this world; GTK would wait for one.
  export NO_AT_BRIDGE=1 GTK_A11Y=none LANG=C.UTF-8 LC_ALL=
  unset GTK_THEME

  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp >"$world/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number=
  read -r -t 30 number <&"$display_fd" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$number

  dbus-daemon --session --nofork --nopidfile --address="unix:path=$world/bus" \
    >"$world/bus.log" 2>&1 &
  bus_pid=$!
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$world/bus
  for _ in $(seq 100); do [ -S "$world/bus" ] && break; sleep 0.1; done

  site_ready
}

# launch_site [<cert.pem> <key.pem>]: the fixture site on 127.0.0.1:443,
# serving the world's scenario pages, with the world's certificate unless
# given another; launched, then waited for, so that the rest of the world
# starts meanwhile.
launch_site() {
  rm -f "$world/port"
  python3 "$world_root/dev-runtimes/chromium/tests/fixture_site.py" "${1:-$world/cert.pem}" \
    "${2:-$world/key.pem}" "$world/port" "$world/scenarios" 443 &
  site_pid=$!
}
site_ready() {
  for _ in $(seq 100); do [ -s "$world/port" ] && break; sleep 0.1; done
  [ "$(cat "$world/port" 2>/dev/null)" = 443 ] || { echo "the fixture site did not start" >&2; return 1; }
}
# stop_site / start_site [<cert.pem> <key.pem>]: the site down (nothing
# listens on its port) and up again, with fresh counts and reports.
stop_site() {
  kill "$site_pid" 2>/dev/null
  wait "$site_pid" 2>/dev/null
  site_pid=
}
start_site() { launch_site "$@" && site_ready; }

# start_portal <color-scheme> [empty | held]: the portal stand-in on the
# world's bus (portal_standin.py says what the modes do).
start_portal() {
  portal_log=$world/portal.log
  /usr/bin/python3 "$world_root/tests/webkit/portal_standin.py" "$@" >"$portal_log" 2>&1 &
  portal_pid=$!
  for _ in $(seq 100); do grep -q '^ready' "$portal_log" && return 0; sleep 0.1; done
  echo "the portal stand-in did not start" >&2
  return 1
}

set_color_scheme() {
  gdbus call --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop \
    --method ai.velmora.PortalStandIn.SetColorScheme "$1" >/dev/null
}

# stop_portal: ends the portal stand-in, so that another can take its name.
stop_portal() {
  kill "$portal_pid" 2>/dev/null
  wait "$portal_pid" 2>/dev/null
  portal_pid=
}

stop_world() {
  local p
  for p in $portal_pid $bus_pid $site_pid $xvfb_pid; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$world"
}
