#!/usr/bin/env bash
# Installs the Debian package as a user would, starts the client the way the
# desktop does (the desktop entry's Exec line) in the tests' private world,
# where the service's address reaches a loopback fixture, sees the page,
# closes the window and expects exit code 0; then removes the package and
# checks that none of its files remain while the user's profile does.
# Root only (apt-get); the package is removed again however the test ends,
# so the machine is left as it was found.
#
# usage: deb_install_test.sh <package.deb> <source dir>
set -euo pipefail
deb=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-deb-test.XXXXXX")
package=$(dpkg-deb -f "$deb" Package)
fail() { echo "FAIL: $*" >&2; exit 1; }
log() { echo "deb-test: $*" >&2; }
apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }
installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; }

[ "$(id -u)" = 0 ] || fail "installing a package needs root"
# A package already on the machine is somebody's: neither replace nor remove it.
installed && fail "$package is already installed; remove it first"

we_installed=no
cleanup() {
  local code=$?
  if [ "$we_installed" = yes ] && installed; then
    log "removing $package after a failure"
    apt remove "$package" >/dev/null 2>&1 || dpkg -r "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit "$code"
}
trap cleanup EXIT

log "lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v '^N: running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

log "apt-get install ./$(basename "$deb")"
we_installed=yes
(cd "$(dirname "$deb")" && apt install "./$(basename "$deb")") >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install failed"; }
installed || fail "$package is not installed after apt-get install"
dpkg -L "$package" >"$work/files"

entry=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files") || fail "no desktop entry installed"
desktop-file-validate "$entry" || fail "the installed desktop entry is invalid"
# Exec without the field codes a launcher would expand (none are expected).
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^Exec=//p}' "$entry" | head -n1 |
  sed -E 's/ ?%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
  ls "/usr/share/icons/hicolor/$size/apps/$icon".* >/dev/null 2>&1 || fail "no $size icon named $icon"
done
command -v "${exec_line%% *}" >/dev/null || fail "Exec \"$exec_line\" is not on PATH"

# The user: a home of the test's own, so the profile the client writes is
# this test's and can be checked after the removal.
home=$work/home
mkdir -p "$home"
export exec_line wm_class home src work
log "starting \"$exec_line\" from the desktop entry"
"$src/scripts/linux-world.sh" run bash "$src/installer/linux/tests/start_from_entry.sh" ||
  fail "the installed client did not show the page and exit 0"

profile_files=$(find "$home" -path '*com.orvix.desktop*' | wc -l)
[ "$profile_files" -gt 0 ] || fail "the client left no profile under $home"

log "apt-get remove $package"
apt remove "$package" >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get remove failed"; }
installed && fail "$package is still installed"
left=$(while read -r f; do [ -d "$f" ] || { [ -e "$f" ] && echo "$f"; }; done <"$work/files")
[ -z "$left" ] || fail "files left after removal: $left"
[ "$(find "$home" -path '*com.orvix.desktop*' | wc -l)" = "$profile_files" ] ||
  fail "removing the package changed the user's profile"
echo "PASS: $package installs, starts from its desktop entry, closes with 0 and removes cleanly" \
  "(profile kept: $profile_files entries)"
