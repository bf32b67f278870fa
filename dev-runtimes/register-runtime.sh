#!/usr/bin/env bash
# Registers a development runtime folder in the current Wine prefix the way the
# WebView2 runtime's installer registers itself, so that the client's loader
# (and an installer looking for a runtime) finds it exactly as on Windows.
#
# usage: register-runtime.sh [--unregister] [--machine] [--channel CHANNEL] <runtime folder>
#   <runtime folder>  the versioned folder as a Unix path, e.g.
#                     build/windows/dev-runtimes/recording/143.0.3650.58; its
#                     name is the version and it holds
#                     EBWebView/x64/EmbeddedBrowserWebView.dll
#   --channel         stable (default), beta, dev, canary or internal
#   --machine         per machine (HKLM) instead of per user (HKCU)
#   --unregister      remove what registering wrote, for that channel and scope
#
# What it writes, in the registry's 32-bit view (where the runtime's updater
# keeps its keys on 64-bit Windows), under HKCU\Software or HKLM\Software:
#   Microsoft\EdgeUpdate\ClientState\<client id>  EBWebView = <folder, Windows path>
#       (what the loader reads: the versioned runtime folder)
#   Microsoft\EdgeUpdate\Clients\<client id>      pv = <version>,
#       location = <parent folder, Windows path>, name = <description>
#       (what installers read to tell whether a runtime is present)
#
# The environment chooses the prefix (WINEPREFIX must be set). The script talks
# to the prefix's running wineserver; before copying the prefix elsewhere, wait
# for the server to write the registry (`wineserver -w` once no program runs).
set -euo pipefail

unregister=no
hive=HKCU
channel=stable
while [ $# -gt 0 ]; do
  case $1 in
    --unregister) unregister=yes ;;
    --machine) hive=HKLM ;;
    --channel) channel=${2:?--channel needs a value}; shift ;;
    --) shift; break ;;
    -*) echo "register-runtime.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
[ $# -eq 1 ] || { sed -n '6,13p' "$0" >&2; exit 2; }
: "${WINEPREFIX:?register-runtime.sh: set WINEPREFIX to the prefix to register in}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}

case $channel in
  stable) client_id='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' ;;
  beta) client_id='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}' ;;
  dev) client_id='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}' ;;
  canary) client_id='{65C35B14-6C1D-4122-AC46-7148CC9D6497}' ;;
  internal) client_id='{BE59E8FD-089A-411B-A3B0-051D9E417818}' ;;
  *) echo "register-runtime.sh: unknown channel $channel" >&2; exit 2 ;;
esac

folder=${1%/}
client_state="$hive\\Software\\Microsoft\\EdgeUpdate\\ClientState\\$client_id"
clients="$hive\\Software\\Microsoft\\EdgeUpdate\\Clients\\$client_id"

reg() { wine reg "$@" /reg:32 </dev/null >/dev/null 2>&1; }

# A write that must happen. On a busy machine a Wine program now and then fails
# to start at all, which says nothing about the registry: such a write is
# tried again, and a write that keeps failing is named on standard error.
reg_write() {
  local attempt
  for attempt in 1 2 3; do
    reg "$@" && return 0
    [ "$attempt" = 3 ] || sleep 1
  done
  echo "register-runtime.sh: wine reg $* failed three times" >&2
  return 1
}

if [ "$unregister" = yes ]; then
  # Deleting a key that is not there is not an error here.
  reg delete "$client_state" /f || true
  reg delete "$clients" /f || true
  exit 0
fi

version=$(basename "$folder")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || {
  echo "register-runtime.sh: folder name $version is not a version (four numbers)" >&2
  exit 2
}
[ -d "$folder" ] || { echo "register-runtime.sh: no folder $folder" >&2; exit 2; }
folder=$(cd "$folder" && pwd)
windows_folder=$(winepath -w "$folder" 2>/dev/null | tr -d '\r')
windows_parent=$(winepath -w "$(dirname "$folder")" 2>/dev/null | tr -d '\r')
[ -n "$windows_folder" ] || { echo "register-runtime.sh: winepath failed for $folder" >&2; exit 1; }

reg_write add "$client_state" /v EBWebView /t REG_SZ /d "$windows_folder" /f
reg_write add "$clients" /v pv /t REG_SZ /d "$version" /f
reg_write add "$clients" /v location /t REG_SZ /d "$windows_parent" /f
reg_write add "$clients" /v name /t REG_SZ /d "VelmoraAI development runtime" /f
