#!/usr/bin/env bash
# Screenshots of the installer's pages in Chinese under Wine, for the README:
# runs the installer with a Chinese UI language in a private prefix (with a
# runtime registered, so no download), presses Enter on each page and saves
# each page as installer/docs/setup-<n>.png (or into <out folder>).
# usage: screenshots.sh <build dir> [out folder]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: screenshots.sh <build dir> [out folder]}" && pwd)
out=${2:-$here/../docs}
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
source "$here/../../tests/system/lib.sh"
installer=$(ls "$build"/installer/*-setup.exe | head -1)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-installer-shots.XXXXXX")
export WINEPREFIX=$work/prefix
trap 'stop_prefix "$WINEPREFIX"; rm -rf "$work"' EXIT
make_prefix "$WINEPREFIX" || exit 1
users=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}
rm -f "$users/Desktop" && mkdir -p "$users/Desktop"
wine reg add 'HKCU\Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' \
  /v pv /t REG_SZ /d 143.0.3650.58 /reg:32 /f >/dev/null 2>&1
mkdir -p "$out"
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$installer" >/dev/null 2>&1 &
pid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --name "VelmoraAI" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "installer window did not appear" >&2; exit 1; }
for page in 1 2 3 4; do
  sleep 3
  import -window "$window" "$out/setup-$page.png" 2>/dev/null || import -window root "$out/setup-$page.png"
  [ "$page" = 4 ] && break
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool key --window "$window" Return
  # The install page runs by itself to the finish page.
  [ "$page" = 3 ] && sleep 10
done
xdotool key --window "$window" Return
wait_for_exit "$pid" 60
echo "pages saved in $out"
