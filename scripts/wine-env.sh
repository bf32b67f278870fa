#!/usr/bin/env bash
# Wine on a private prefix (build/wine-prefix) and, when no display is given,
# a private Xvfb display.
#   wine-env.sh prefix          create or refresh the prefix
#   wine-env.sh run <cmd...>    run a command with the prefix and a display
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No desktop menu entries or file associations from the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}

with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
  fi
}

reg_add() { wine reg add "$@" /f >/dev/null 2>&1; }

make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
  fi
  # The marker names the configuration: a prefix made by an older one is
  # configured again.
  if [ ! -f "$WINEPREFIX/.orvix-configured-win10" ]; then
    # Chinese titles need a CJK font; Wine draws its own frame so the whole
    # window (with title bar) is visible to xwininfo and screenshots.
    reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /d 'Noto Sans CJK SC'
    reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft YaHei' /d 'Noto Sans CJK SC'
    reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Segoe UI' /d 'Noto Sans CJK SC'
    reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
    reg_add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y
    reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96
    # The client runs on Windows 10 and 11 only; Wine 8's prefixes report
    # Windows 7, which would leave every Windows 10 path (dark mode, the
    # theme's registry signals) untested.
    reg_add 'HKCU\Software\Wine' /v Version /d win10
    wineserver -w
    rm -f "$WINEPREFIX/.orvix-configured"
    touch "$WINEPREFIX/.orvix-configured-win10"
  fi
}

case "${1:-}" in
  prefix) with_display bash -c "$(declare -f make_prefix reg_add); make_prefix" ;;
  run) shift; with_display "$@" ;;
  *) echo "usage: wine-env.sh prefix | run <command...>" >&2; exit 2 ;;
esac
