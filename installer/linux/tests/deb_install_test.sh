#!/usr/bin/env bash
# Installs the Debian package as a user would, starts the client the way the
# desktop does (the desktop entry's Exec line) in the tests' private world,
# where the service's address reaches the loopback fixture site, sees the
# page, closes the window as a window manager does and expects exit code 0;
# then removes the package and checks that none of its files remain while the
# user's profile does. Root only (apt-get, the world's namespaces). The
# package database, /usr, /etc and /var are overlays of the world
# (package_world.sh), so the machine is left exactly as it was found.
#
# usage: deb_install_test.sh <package.deb> <orvix-x11-close>
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
# shellcheck source=package_world.sh
source "$src/installer/linux/tests/package_world.sh"
enter_package_world "$0" "$@"

deb=$(realpath "$1")
close_tool=$(realpath "$2")
package=$(dpkg-deb -f "$deb" Package)
log() { echo "deb-test: $*" >&2; }
installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; }

# A package already on the machine is somebody's: neither replace nor remove it.
installed && fail "$package is already installed; remove it first"

world=
client=
cleanup() {
  local code=$?
  [ -z "$client" ] || kill -9 -- -"$client" 2>/dev/null || true
  [ -z "$world" ] || stop_world
  exit "$code"
}
trap cleanup EXIT

log "lintian $(basename "$deb")"
lintian --fail-on error "$deb" || fail "lintian reports errors"

overlay_system
start_world "$src/installer/linux/tests/scenarios"
log "apt-get install ./$(basename "$deb")"
(cd "$(dirname "$deb")" && apt install "./$(basename "$deb")") >"$world/install.log" 2>&1 ||
  { cat "$world/install.log" >&2; fail "apt-get install failed"; }
installed || fail "$package is not installed after apt-get install"
dpkg -L "$package" >"$world/files"

entry=$(grep '^/usr/share/applications/.*\.desktop$' "$world/files") || fail "no desktop entry installed"
desktop-file-validate "$entry" || fail "the installed desktop entry is invalid"
# The Exec line without the field codes a launcher would expand.
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^Exec=//p}' "$entry" | head -n1 |
  sed -E 's/ ?%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
command -v "${exec_line%% *}" >/dev/null || fail "Exec \"$exec_line\" is not on PATH"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
  compgen -G "/usr/share/icons/hicolor/$size/apps/$icon.*" >/dev/null || fail "no $size icon named $icon"
done

# The user is the world's: its HOME and XDG folders, display and session bus.
log "starting \"$exec_line\" from $(basename "$entry")"
client_start "$exec_line"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
[ "$class" = "$wm_class" ] || fail "window class \"$class\", desktop entry's StartupWMClass \"$wm_class\""
client_close "$close_tool"
log "shown (bridge present), window class $class, closed with exit code 0"

# The profile's folders are named by the identifier, as the entry is.
identifier=$(basename "$entry" .desktop)
profile=$(find "$HOME" -path "*/$identifier*" | sort)
[ -n "$profile" ] || fail "the client left no profile under $HOME"

log "apt-get remove $package"
apt remove "$package" >"$world/remove.log" 2>&1 || { cat "$world/remove.log" >&2; fail "apt-get remove failed"; }
installed && fail "$package is still installed"
# Shared folders (/usr/bin) stay; the package's files and its own folder go.
left=$(while read -r f; do
  if [ ! -d "$f" ] && { [ -e "$f" ] || [ -L "$f" ]; }; then echo "$f"; fi
done <"$world/files")
[ -z "$left" ] || fail "files left after removal: $left"
[ ! -e "/usr/share/doc/$package" ] || fail "/usr/share/doc/$package left after removal"
[ "$(find "$HOME" -path "*/$identifier*" | sort)" = "$profile" ] || fail "removing the package changed the profile"
echo "PASS: $package installs, starts from its desktop entry, shows the page, closes with exit code 0" \
  "and removes cleanly; the profile stays ($(wc -l <<<"$profile") entries)"
