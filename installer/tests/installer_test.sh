#!/usr/bin/env bash
# Wine tests of the installer, one case per run, each in a private copy of the
# checkout's Wine prefix. ctest runs every case (installer/tests/CMakeLists.txt).
#
# usage: installer_test.sh <case> <build dir>
# cases:
#   silent-install      /S: files, shortcuts and their targets, the Apps & features
#                       entry with every value, with a runtime registered
#   runtime-download    no runtime: the stand-in bootstrapper comes from the loopback
#                       server (through a redirect), is run with /silent /install
#                       and registers a runtime
#   runtime-server-down no server: the failure is reported (exit 3), the client is
#                       still installed
#   runtime-unsigned    an unsigned bootstrapper is refused and never run
#   runtime-untrusted   one signed by a root the system does not trust, likewise
#   runtime-tampered    one changed after signing, likewise
#   runtime-plain-http  a redirect from the server to plain http elsewhere is refused
#   upgrade-uninstall   0.9.0 then 1.0.0 keeps the profile; uninstall keeps it,
#                       uninstall with /DELETEDATA removes it
#   signed              a test certificate: osslsigncode verify accepts the
#                       installer, the uninstaller and the client
# Prints the install and uninstall times it measures (not asserted).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case_name=${1:?usage: installer_test.sh <case> <build dir>}
build=$(cd "${2:?usage: installer_test.sh <case> <build dir>}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
source "$here/../../tests/system/lib.sh"

installer=$(ls "$build"/installer/*-setup.exe | head -1)
tools=$build/installer/tests
failures=0
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-installer-$case_name.XXXXXX")
export WINEPREFIX=$work/prefix
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  stop_prefix "$WINEPREFIX"
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL $*"; failures=$((failures + 1)); }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unixpath() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# A private prefix whose Desktop is a folder of its own (Wine links it to
# $HOME, where a shortcut would leak out of the test).
make_prefix "$WINEPREFIX" || exit 1
users=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}
rm -f "$users/Desktop" && mkdir -p "$users/Desktop"
local_appdata=$users/AppData/Local
install_dir=$local_appdata/Programs/VelmoraAI
profile_dir=$local_appdata/com.orvix.desktop
start_menu=$users/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.orvix.desktop'
runtime_key='Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'

# run_setup <exe> <args...>: runs an installer or uninstaller and waits for
# everything it started; sets $exit_code and $elapsed (seconds, 2 decimals).
run_setup() {
  local start=$(date +%s%N)
  wine "$@" >"$work/setup-out.txt" 2>&1
  exit_code=$?
  wineserver -w
  local ms=$((($(date +%s%N) - start) / 1000000))
  elapsed=$((ms / 1000)).$(printf '%03d' $((ms % 1000)))
}

# reg_value <key> <name> [view flag]: the value's data as `reg query` prints it.
reg_value() {
  wine reg query "$1" /v "$2" ${3:-} 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'
}

shortcut_target() { wine "$tools/orvix-shortcut-target.exe" "$(winpath "$1")" 2>/dev/null | tr -d '\r'; }

# A runtime registered the way installers detect it; the client's own loader
# looks elsewhere, so this is enough for an install that skips the download.
register_pv() {
  wine reg add "HKCU\\$runtime_key" /v pv /t REG_SZ /d 143.0.3650.58 /reg:32 /f >/dev/null 2>&1
}

# build_variant <out> <makensis defines...>: the installer again, from the same
# staged inputs, with other defines (a loopback bootstrapper, an earlier version).
build_variant() {
  local out=$1
  shift
  "$here/../build-installer.sh" --out "$out" --client "$build/app/orvix-desktop.exe" \
    --helper "$build/installer/velmora-setup-helper.exe" --icon "$build/resources/icons/app.ico" \
    --identity "$build/installer/identity.nsh" "$@" >"$work/makensis.txt" 2>&1 ||
    { cat "$work/makensis.txt"; fail "makensis for $(basename "$out")"; return 1; }
}

# start_server <folder>: serves <folder> on 127.0.0.1; sets $port.
start_server() {
  python3 "$here/loopback_server.py" "$1" "$work/port" "$work/requests.txt" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port=$(cat "$work/port" 2>/dev/null)
  [ -n "$port" ] || { fail "loopback server did not start"; exit 1; }
}

# A test CA and a code-signing certificate it issued, made fresh for the run.
make_test_certificates() {
  local dir=$work/certs
  mkdir -p "$dir"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 2 \
    -subj "/CN=VelmoraAI Test Root" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null &&
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/sign.key" -out "$dir/sign.csr" \
      -subj "/CN=VelmoraAI Test Signing/O=orvix" 2>/dev/null &&
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
      >"$dir/ext.cnf" &&
    openssl x509 -req -in "$dir/sign.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
      -out "$dir/sign.pem" -days 2 -extfile "$dir/ext.cnf" 2>/dev/null &&
    cat "$dir/sign.pem" "$dir/ca.pem" >"$dir/chain.pem" &&
    openssl x509 -in "$dir/ca.pem" -outform DER -out "$dir/ca.der" ||
    { fail "test certificates"; exit 1; }
  certs=$dir
}

sign_with_test_certificate() {
  ORVIX_SIGN_CERT=$certs/chain.pem ORVIX_SIGN_KEY=$certs/sign.key "$here/../sign.sh" "$1" "VelmoraAI test"
}

check_installed_program() {
  [ -f "$install_dir/orvix-desktop.exe" ] || fail "no $install_dir/orvix-desktop.exe"
  [ -f "$install_dir/uninstall.exe" ] || fail "no uninstaller"
  cmp -s "$build/app/orvix-desktop.exe" "$install_dir/orvix-desktop.exe" ||
    fail "the installed client is not the built one"
}

check_uninstall_entry() {
  local version=$1 dir_w
  dir_w=$(winpath "$install_dir")
  local -A want=(
    [DisplayName]=VelmoraAI [DisplayVersion]=$version [Publisher]=orvix
    [DisplayIcon]="$dir_w\\orvix-desktop.exe" [InstallLocation]="$dir_w"
    [UninstallString]="\"$dir_w\\uninstall.exe\"" [QuietUninstallString]="\"$dir_w\\uninstall.exe\" /S"
    [NoModify]=0x1 [NoRepair]=0x1)
  for name in "${!want[@]}"; do
    check "entry $name" "${want[$name]}" "$(reg_value "$uninstall_key" "$name")"
  done
  # The size in KiB of what was installed: the client and the uninstaller.
  local size_kb expected_kb
  size_kb=$(( $(reg_value "$uninstall_key" EstimatedSize) ))
  expected_kb=$(( ($(stat -c %s "$install_dir/orvix-desktop.exe") + $(stat -c %s "$install_dir/uninstall.exe")) / 1024 ))
  [ "$size_kb" -ge "$expected_kb" ] && [ "$size_kb" -le $((expected_kb + 8)) ] ||
    fail "EstimatedSize $size_kb KiB, files take $expected_kb KiB"
}

check_removed() {
  [ ! -e "$install_dir" ] || fail "install folder left: $(ls "$install_dir")"
  [ ! -e "$start_menu/VelmoraAI.lnk" ] || fail "start menu shortcut left"
  [ ! -e "$users/Desktop/VelmoraAI.lnk" ] || fail "desktop shortcut left"
  wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "uninstall entry left"
}

case $case_name in
  silent-install)
    register_pv
    run_setup "$installer" /S
    echo "install time under Wine: ${elapsed} s (installer $(stat -c %s "$installer") bytes)"
    check "installer exit code" 0 "$exit_code"
    check_installed_program
    check "start menu shortcut target" "$(winpath "$install_dir")\\orvix-desktop.exe" \
      "$(shortcut_target "$start_menu/VelmoraAI.lnk")"
    check "desktop shortcut target" "$(winpath "$install_dir")\\orvix-desktop.exe" \
      "$(shortcut_target "$users/Desktop/VelmoraAI.lnk")"
    check_uninstall_entry 1.0.0
    # The administrators' switch leaves the desktop alone.
    rm -f "$users/Desktop/VelmoraAI.lnk"
    run_setup "$installer" /S /NODESKTOPSHORTCUT
    check "exit code with /NODESKTOPSHORTCUT" 0 "$exit_code"
    [ ! -e "$users/Desktop/VelmoraAI.lnk" ] || fail "desktop shortcut despite /NODESKTOPSHORTCUT"
    ;;

  runtime-download | runtime-unsigned | runtime-untrusted | runtime-tampered | runtime-plain-http)
    make_test_certificates
    if [ "$case_name" != runtime-untrusted ]; then
      wine "$tools/orvix-trust-test-root.exe" "$(winpath "$certs/ca.der")" ||
        fail "could not trust the test root"
    fi
    mkdir -p "$work/www" "$work/runtime/143.0.3650.58/EBWebView/x64"
    echo "stand-in runtime library" >"$work/runtime/143.0.3650.58/EBWebView/x64/EmbeddedBrowserWebView.dll"
    cp "$tools/orvix-stand-in-bootstrapper.exe" "$work/www/MicrosoftEdgeWebview2Setup.exe"
    [ "$case_name" = runtime-unsigned ] || sign_with_test_certificate "$work/www/MicrosoftEdgeWebview2Setup.exe"
    if [ "$case_name" = runtime-tampered ]; then
      # One byte of the program's code changed after signing.
      python3 -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[0x1010] ^= 0xFF; open(p, "wb").write(b)' \
        "$work/www/MicrosoftEdgeWebview2Setup.exe"
    fi
    start_server "$work/www"
    path=/redirect/MicrosoftEdgeWebview2Setup.exe
    [ "$case_name" = runtime-plain-http ] && path=/to-plain-http
    build_variant "$work/loopback-setup.exe" "-DBOOTSTRAPPER_URL=http://127.0.0.1:$port$path" || exit 1
    export VELMORA_STANDIN_RECORD VELMORA_STANDIN_RUNTIME
    VELMORA_STANDIN_RECORD=$(winpath "$work/record.txt")
    VELMORA_STANDIN_RUNTIME=$(winpath "$work/runtime/143.0.3650.58")
    run_setup "$work/loopback-setup.exe" /S
    echo "install time under Wine: ${elapsed} s"
    check_installed_program
    pv=$(reg_value "HKCU\\$runtime_key" pv /reg:32)
    if [ "$case_name" = runtime-download ]; then
      check "installer exit code" 0 "$exit_code"
      contains "the server was asked through the redirect" "GET /redirect/MicrosoftEdgeWebview2Setup.exe" \
        "$(cat "$work/requests.txt")"
      contains "the redirect was followed" "GET /MicrosoftEdgeWebview2Setup.exe" "$(cat "$work/requests.txt")"
      contains "bootstrapper switches" "MicrosoftEdgeWebview2Setup.exe\" /silent /install" \
        "$(cat "$work/record.txt" 2>/dev/null)"
      check "runtime registered per user" 143.0.3650.58 "$pv"
      [ -f "$local_appdata/Microsoft/EdgeWebView/Application/143.0.3650.58/EBWebView/x64/EmbeddedBrowserWebView.dll" ] ||
        fail "the stand-in did not install the runtime folder"
    else
      # Refused: reported by the exit code, never run, client installed anyway.
      check "installer exit code (runtime missing)" 3 "$exit_code"
      [ ! -e "$work/record.txt" ] || fail "the refused bootstrapper ran: $(cat "$work/record.txt")"
      check "no runtime registered" "" "$pv"
    fi
    ;;

  runtime-server-down)
    start_server "$work"
    kill "$server_pid" && wait "$server_pid" 2>/dev/null
    server_pid=
    build_variant "$work/loopback-setup.exe" \
      "-DBOOTSTRAPPER_URL=http://127.0.0.1:$port/MicrosoftEdgeWebview2Setup.exe" || exit 1
    run_setup "$work/loopback-setup.exe" /S
    check "installer exit code (runtime missing)" 3 "$exit_code"
    check_installed_program
    check_uninstall_entry 1.0.0
    ;;

  upgrade-uninstall)
    register_pv
    build_variant "$work/old-setup.exe" -DPRODUCT_VERSION=0.9.0 -DPRODUCT_VERSION_QUAD=0.9.0.0 || exit 1
    run_setup "$work/old-setup.exe" /S
    check "0.9.0 exit code" 0 "$exit_code"
    check "0.9.0 entry" 0.9.0 "$(reg_value "$uninstall_key" DisplayVersion)"
    mkdir -p "$profile_dir" && echo "signed in" >"$profile_dir/kept.txt"
    run_setup "$installer" /S
    echo "upgrade time under Wine: ${elapsed} s"
    check "upgrade exit code" 0 "$exit_code"
    check_installed_program
    check_uninstall_entry 1.0.0
    check "profile kept by the upgrade" "signed in" "$(cat "$profile_dir/kept.txt" 2>/dev/null)"

    run_setup "$install_dir/uninstall.exe" /S
    echo "uninstall time under Wine: ${elapsed} s"
    check "uninstall exit code" 0 "$exit_code"
    check_removed
    check "profile kept by the uninstaller" "signed in" "$(cat "$profile_dir/kept.txt" 2>/dev/null)"

    run_setup "$installer" /S
    check "reinstall exit code" 0 "$exit_code"
    run_setup "$install_dir/uninstall.exe" /S /DELETEDATA
    check "uninstall /DELETEDATA exit code" 0 "$exit_code"
    check_removed
    [ ! -e "$profile_dir" ] || fail "profile left after /DELETEDATA"
    [ -d "$local_appdata" ] || fail "the uninstaller removed more than the profile"
    ;;

  signed)
    make_test_certificates
    export ORVIX_SIGN_CERT=$certs/chain.pem ORVIX_SIGN_KEY=$certs/sign.key
    build_variant "$work/signed-setup.exe" || exit 1
    unset ORVIX_SIGN_CERT ORVIX_SIGN_KEY
    verify() {
      local out
      out=$(osslsigncode verify -CAfile "$certs/ca.pem" -in "$2" 2>&1)
      if [ $? -eq 0 ] && [[ $out == *"Signature verification: ok"* ]]; then
        echo "ok   $1 signature verifies"
      else
        fail "$1 signature: $out"
      fi
    }
    verify installer "$work/signed-setup.exe"
    verify "staged client" "$work/signed-setup-staging/client.exe"
    verify "staged helper" "$work/signed-setup-staging/setup-helper.exe"
    # The signature must not verify against another root.
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/other.key" -out "$work/other.pem" \
      -days 1 -subj "/CN=Other Root" 2>/dev/null
    osslsigncode verify -CAfile "$work/other.pem" -in "$work/signed-setup.exe" >/dev/null 2>&1 &&
      fail "the installer verifies against an unrelated root"
    # What the signed installer puts on disk is signed too.
    register_pv
    run_setup "$work/signed-setup.exe" /S
    check "signed installer exit code" 0 "$exit_code"
    verify "installed client" "$install_dir/orvix-desktop.exe"
    verify "installed uninstaller" "$install_dir/uninstall.exe"
    ;;

  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac

if [ "$failures" -gt 0 ]; then
  echo "--- installer output"; cat "$work/setup-out.txt" 2>/dev/null
  echo "$case_name: $failures failed"
  exit 1
fi
echo "$case_name: ok"
