# shellcheck shell=bash
# The world of the package tests: the webkit tests' world (world.sh) with
# a session of the installed client (client_session.sh), and
# keeps a package test's changes to the system inside its world: the
# package database, apt's state and configuration, and everything dpkg and
# its triggers write (/usr, /etc, /var) become overlays whose upper layers
# live in a tmpfs of the world's own mount namespace, gone when it ends.
# The machine's own package state is fingerprinted before the world starts
# and compared after it ended.
#
# Use: enter_package_world "$0" "$@" in place of enter_world, then
# overlay_system before start_world.

# shellcheck source=../../../tests/webkit/world.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/webkit/world.sh"
# shellcheck source=client_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/client_session.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
apt() { DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"; }

# What a test must leave exactly as it found it.
machine_package_state() {
  sha256sum /var/lib/dpkg/status
  find /etc/apt -printf '%p %y %s %T@\n' | sort
}

# enter_package_world "$0" "$@": runs the calling script in its world (see
# enter_world) and fails if the machine's package state changed meanwhile.
# The machine's package database is the overlays' lower layer, which must
# not change under them: the run holds dpkg's front-end lock, as apt does,
# and waits for it while somebody else installs packages.
enter_package_world() {
  [ -z "${ORVIX_IN_WORLD:-}" ] || return 0
  if [ -z "${ORVIX_DPKG_LOCKED:-}" ]; then
    exec python3 -c 'import fcntl, os, subprocess, sys
fd = os.open("/var/lib/dpkg/lock-frontend", os.O_RDWR | os.O_CREAT, 0o640)
try:
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
except OSError:
    print("waiting for dpkg'"'"'s lock: another program installs packages", file=sys.stderr)
    fcntl.lockf(fd, fcntl.LOCK_EX)
sys.exit(subprocess.call(sys.argv[1:]))' env ORVIX_DPKG_LOCKED=1 bash "$@"
  fi
  local before after code=0
  before=$(machine_package_state)
  (enter_world "$@") || code=$?
  after=$(machine_package_state)
  if [ "$before" != "$after" ]; then
    echo "FAIL: the machine's package database or /etc/apt changed:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
  fi
  exit "$code"
}

overlay_system() {
  mount --make-rprivate /
  # /mnt as the layers' home: a mount point of this namespace only, so
  # nothing of the test is left on the machine's disk.
  mount -t tmpfs -o mode=0755 orvix-system /mnt
  local d
  for d in etc usr var; do
    mkdir "/mnt/$d" "/mnt/$d.work"
    mount -t overlay overlay -o "lowerdir=/$d,upperdir=/mnt/$d,workdir=/mnt/$d.work" "/$d"
  done
}
