#!/usr/bin/env bash
# Wine tests of the installer, one case per run, each in a private copy of the
# checkout's Wine prefix. ctest runs every case (installer/tests/CMakeLists.txt).
#
# usage: installer_test.sh <case> <build dir> <recording runtime folder>
#   <recording runtime folder>  the runtime test double as a runtime folder
#                               (dev-runtimes, .../recording/143.0.3650.58)
# cases:
#   silent-install      /S with the recording runtime registered as the runtime's
#                       installer registers it: files, shortcuts and their targets,
#                       the Apps & features entry with every value; the installed
#                       client starts and Alt+F4 ends it with 0
#   runtime-download    no runtime: the stand-in bootstrapper comes from the loopback
#                       server (through a redirect), is run with /silent /install
#                       and registers the recording runtime per user; the installed
#                       client then starts on it
#   runtime-stale-pv    only a "pv" left behind, no runtime the client could use:
#                       the client's discovery says so, and the installer downloads
#                       and runs the bootstrapper as when nothing is registered
#   runtime-server-down no server: the failure is reported (exit 3), the client is
#                       still installed
#   runtime-unsigned    an unsigned bootstrapper is refused and never run
#   runtime-untrusted   one signed by a root the system does not trust, likewise
#   runtime-tampered    one changed after signing, likewise
#   runtime-plain-http  a redirect from the server to plain http elsewhere is refused
#   runtime-other-publisher  signed under the pinned root by another publisher:
#                       refused, the helper says by whom
#   runtime-other-root  the pinned publisher's name under another trusted root:
#                       refused
#   runtime-revoked     the signer's certificate is on its authority's revocation
#                       list (served on loopback): refused
#   runtime-no-wintrust wintrust.dll cannot be loaded: nothing is run, the user is
#                       sent to Microsoft's page
#   runtime-shipped-helper  the shipped helper, which accepts Microsoft only,
#                       given a file whose certificate says "Microsoft
#                       Corporation" under a trusted test root: refused
# The bootstrapper cases sign with certificates issued per run by the build's
# test authority (installer/tests/CMakeLists.txt) and use the test build of
# the helper, which accepts that authority's signer and nothing else; each
# certificate names a revocation list on the loopback server, so the
# revocation check is part of every case.
#   upgrade-uninstall   0.9.0 then 1.0.0 keeps the profile, goes where 0.9.0 is
#                       despite /D and leaves out the desktop shortcut the user
#                       deleted; 0.9.0 again is refused (exit 5); the quiet
#                       uninstall command has done its work when it returns and
#                       keeps the profile, uninstall with /DELETEDATA removes it
#   upgrade-running     0.9.0 running while 1.0.0 installs: it is asked to close,
#                       ends with 0, the upgrade completes; another copy of the
#                       client running from elsewhere is left alone
#   upgrade-hung        0.9.0, started through its short 8.3 path, running but not
#                       answering: the silent upgrade stops with exit code 2 and
#                       leaves 0.9.0 in place; the client, answering again, finds
#                       the request to close and ends with 0
#   upgrade-locked      0.9.0's client held open by another program: the upgrade
#                       stops with exit code 4 and 0.9.0 stays, files and entry;
#                       the quiet uninstall command then answers 4 and removes
#                       nothing, and once the file is free answers 0, all removed
#   upgrade-missing-runtime
#                       0.9.0 waiting on its missing-runtime dialog: the setup
#                       run to mend it answers the dialog, the client ends with
#                       its start-up failure code 101, and the upgrade completes
#   upgrade-helper-broken  0.9.0 installed, then a setup whose helper cannot
#                       run: tried again, then the silent setup stops with exit
#                       code 6 (not the "still running" 2) and 0.9.0 stays
#   helper-log          the helper's lines as the installer's log reads them
#                       (nsExec, installer/tests/log_probe.nsi) in Chinese:
#                       intact, with no byte-order mark drawn before them
#   signed              a test certificate: osslsigncode verify accepts the
#                       installer, the uninstaller and the client
# Prints the install and uninstall times it measures (not asserted).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage='usage: installer_test.sh <case> <build dir> <recording runtime folder>'
case_name=${1:?$usage}
build=$(cd "${2:?$usage}" && pwd)
runtime=$(cd "${3:?$usage}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../../scripts/wine-env.sh" run bash "$0" "$@"
fi
source "$here/../../tests/system/lib.sh"

installer=$(ls "$build"/installer/*-setup.exe | head -1)
tools=$build/installer/tests
failures=0
case_date=$(date +%Y%m%d)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvix-installer-$case_name.XXXXXX")
export WINEPREFIX=$work/prefix
server_pid=
client_pids=()
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  for pid in "${client_pids[@]}"; do kill -CONT "$pid" 2>/dev/null; done
  stop_prefix "$WINEPREFIX"
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# Wine with its error messages on (a crash, a library that does not load), for
# what a failed case prints.
wine_reporting() { WINEDEBUG=-all,err+all wine "$@"; }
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

# run_setup [--leave-running] <exe> <args...>: runs an installer or uninstaller
# and waits for everything it started (the uninstaller hands over to a copy of
# itself); sets $exit_code and $elapsed (seconds, 3 decimals). With
# --leave-running a client of the test stays up, so only the setup is waited for.
run_setup() {
  local wait_server=yes
  [ "$1" = --leave-running ] && { wait_server=no; shift; }
  local start=$(date +%s%N)
  wine_reporting "$@" >"$work/setup-out.txt" 2>&1
  exit_code=$?
  [ "$wait_server" = yes ] && wineserver -w
  local ms=$((($(date +%s%N) - start) / 1000000))
  elapsed=$((ms / 1000)).$(printf '%03d' $((ms % 1000)))
}

# reg_value <key> <name> [view flag]: the value's data as `reg query` prints it.
# A value that is not there is an answer; a query that fails otherwise (seen
# once in a few hundred under load) is said and tried again, so that it is not
# taken for a missing value.
reg_value() {
  local out code attempt
  for attempt in 1 2 3; do
    out=$(wine_reporting reg query "$1" /v "$2" ${3:-} 2>&1)
    code=$?
    [ "$code" = 0 ] || [[ $out == *"Unable to find"* ]] && break
    echo "note: reg query $2 failed (exit $code, attempt $attempt): $out" >&2
  done
  printf '%s\n' "$out" | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'
}

shortcut_target() { wine "$tools/orvix-shortcut-target.exe" "$(winpath "$1")" 2>/dev/null | tr -d '\r'; }

# The recording runtime registered per user as the runtime's installer
# registers itself, which is what both installers and the client look for.
register_recording_runtime() {
  "$here/../../dev-runtimes/register-runtime.sh" "$runtime" || fail "registering $runtime"
}

# Only the version installers read, as an uninstall that went wrong can leave
# it: no runtime folder that the client could use.
register_pv_only() {
  wine reg add "HKCU\\$runtime_key" /v pv /t REG_SZ /d 143.0.3650.58 /reg:32 /f >/dev/null 2>&1
}

# ask_helper <command> [options...]: runs the setup helper (the one packed into
# the installer) for the installed client's folder; sets $helper_code and
# $helper_text (what it writes, UTF-16 as the installer reads it); Wine's own
# messages go to $work/helper-err.txt.
ask_helper() {
  wine_reporting "$build/installer/velmora-setup-helper.exe" "$1" --dir "$(winpath "$install_dir")" \
    "${@:2}" >"$work/helper-out.txt" 2>"$work/helper-err.txt"
  helper_code=$?
  helper_text=$(iconv -f UTF-16 -t UTF-8 "$work/helper-out.txt" 2>/dev/null | tr -d '\r')
}

# client_windows <pid>: the X ids of that client's main windows, one a line.
client_windows() { xdotool search --all --pid "$1" --name '^VelmoraAI' 2>/dev/null; }

# explain_close_client: after a setup that did not get past closing the
# client, what the helper says when asked again with the installer's own
# arguments, and which windows of the prefix it could have asked.
explain_close_client() {
  echo "--- the setup helper, asked again to close the installed client"
  ask_helper close-client --owner 0 --lang 1033 --silent
  echo "exit code $helper_code"
  echo "$helper_text"
  cat "$work/helper-err.txt"
  echo "--- client windows on the display"
  for pid in "${client_pids[@]}"; do
    echo "pid $pid ($(ps -o stat= -p "$pid" 2>/dev/null)): $(client_windows "$pid" | tr '\n' ' ')"
  done
}

# launch_client <exe> <journal> [<path to start it by>]: starts a client from
# its own folder (by its Unix path, or by the Windows path given), the
# recording runtime writing its calls to <journal>; sets $client_pid.
launch_client() {
  local exe=$1 journal=$2
  export VELMORA_FAKE_WEBVIEW2_JOURNAL
  VELMORA_FAKE_WEBVIEW2_JOURNAL=$(winpath "$journal")
  bash -c 'cd "$(dirname "$1")" && exec wine "$2"' _ "$exe" "${3:-$exe}" >/dev/null 2>"$journal.stderr" &
  client_pid=$!
  client_pids+=("$client_pid")
  unset VELMORA_FAKE_WEBVIEW2_JOURNAL
}

# start_client <exe> <journal> [<path to start it by>]: launch_client; once its
# web view has navigated to the home page, sets $client_window.
start_client() {
  local exe=$1 journal=$2 id=
  launch_client "$@"
  client_window=
  for _ in $(seq 240); do
    id=$(client_windows "$client_pid" | head -1)
    [ -n "$id" ] && grep -qF "WebView.Navigate(https://velmora.ai/)" "$journal" 2>/dev/null && break
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.25
  done
  if [ -z "$id" ] || ! grep -qF "WebView.Navigate(https://velmora.ai/)" "$journal" 2>/dev/null; then
    fail "$exe did not show its window and navigate (window [$id]): $(cat "$journal" "$journal.stderr" 2>/dev/null)"
    return 1
  fi
  client_window=$id
}

# running <pid>: the process is alive (an ended child of ours that nobody has
# waited for yet still has a pid, so kill -0 does not tell).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -n "$state" ] && [[ $state != Z* ]]
}

# client_starts_and_closes <what> <exe>: the client starts on the runtime that
# discovery finds through the registry (the installed kind, 0), and Alt+F4
# ends it with 0 after closing its web view.
client_starts_and_closes() {
  local what=$1 journal=$work/journal-$RANDOM.txt
  start_client "$2" "$journal" || return
  contains "$what: the runtime's creation entry point, installed kind" \
    "Runtime.CreateWebViewEnvironmentWithOptionsInternal(1, 0, " "$(cat "$journal")"
  xdotool windowactivate --sync "$client_window" 2>/dev/null || xdotool windowfocus "$client_window" 2>/dev/null
  xdotool key --window "$client_window" alt+F4 2>/dev/null
  wait_for_exit "$client_pid" 60
  check "$what: Alt+F4 ends the installed client with" 0 $?
  contains "$what: the web view was closed" "Controller.Close()" "$(cat "$journal")"
}

# build_variant <out> <makensis defines...>: the installer again, from the same
# staged inputs, with other defines (a loopback bootstrapper, an earlier version).
# $variant_helper, when set, is packed instead of the shipped helper.
build_variant() {
  local out=$1
  shift
  "$here/../build-installer.sh" --out "$out" --client "$build/app/orvix-desktop.exe" \
    --helper "${variant_helper:-$build/installer/velmora-setup-helper.exe}" --icon "$build/resources/icons/app.ico" \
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

# The subject the test build of the helper accepts (installer/tests/CMakeLists.txt).
test_signer_subject="/CN=VelmoraAI Test Signing/O=orvix"

# issue_certificate <authority dir> <subject>: a code-signing certificate from
# that authority (ca.pem, ca.key) in $certs: sign.key, sign.pem and chain.pem
# (the certificate, then the authority's). With a loopback server running it
# names the authority's revocation list there (publish_revocation_list).
issue_certificate() {
  local authority=$1 subject=$2
  openssl req -newkey rsa:2048 -nodes -keyout "$certs/sign.key" -out "$certs/sign.csr" \
    -subj "$subject" 2>/dev/null &&
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
      >"$certs/ext.cnf" &&
    { [ -z "${port:-}" ] || echo "crlDistributionPoints=URI:http://127.0.0.1:$port/test.crl" >>"$certs/ext.cnf"; } &&
    openssl x509 -req -in "$certs/sign.csr" -CA "$authority/ca.pem" -CAkey "$authority/ca.key" \
      -CAcreateserial -CAserial "$certs/serial" -out "$certs/sign.pem" -days 2 \
      -extfile "$certs/ext.cnf" 2>/dev/null &&
    cat "$certs/sign.pem" "$authority/ca.pem" >"$certs/chain.pem" ||
    { fail "issuing a test certificate for $subject"; exit 1; }
}

# The build's test authority, and a certificate it issued to the signer the
# test build of the helper accepts.
make_test_certificates() {
  certs=$work/certs
  mkdir -p "$certs"
  authority=$build/installer/tests/certs
  cp "$authority/ca.pem" "$authority/ca.der" "$certs/" || { fail "no test authority in $authority"; exit 1; }
  issue_certificate "$authority" "$test_signer_subject"
}

# publish_revocation_list <www folder> [certificate to revoke]: the test
# authority's revocation list, served as /test.crl.
publish_revocation_list() {
  local db=$certs/crl-db
  mkdir -p "$db" && : >"$db/index.txt" && echo 1000 >"$db/crlnumber"
  printf '[ca]\ndefault_ca=test\n[test]\ndatabase=%s\ncrlnumber=%s\ndefault_md=sha256\ndefault_crl_days=2\n' \
    "$db/index.txt" "$db/crlnumber" >"$db/ca.cnf"
  local ca=(openssl ca -config "$db/ca.cnf" -keyfile "$authority/ca.key" -cert "$authority/ca.pem")
  { [ -z "${2:-}" ] || "${ca[@]}" -revoke "$2" >/dev/null 2>&1; } &&
    "${ca[@]}" -gencrl -out "$db/test.crl.pem" >/dev/null 2>&1 &&
    openssl crl -in "$db/test.crl.pem" -outform DER -out "$1/test.crl" ||
    { fail "revocation list"; exit 1; }
}

sign_with_test_certificate() {
  ORVIX_SIGN_CERT=$certs/chain.pem ORVIX_SIGN_KEY=$certs/sign.key "$here/../sign.sh" "$1" "VelmoraAI test"
}

# download_reason <helper> <url>: what that helper says when it downloads the
# bootstrapper itself, as the installer has it do (its last line: the reason a
# download was refused); sets $download_code and $download_text.
download_reason() {
  wine_reporting "$1" install-runtime --dir "$(winpath "$install_dir")" --url "$2" \
    --work "$(winpath "$work/helper-work")" --silent --lang 1033 >"$work/download-out.txt" 2>/dev/null
  download_code=$?
  download_text=$(iconv -f UTF-16LE -t UTF-8 "$work/download-out.txt" 2>/dev/null | tr -d '\r')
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
    [UninstallString]="\"$dir_w\\uninstall.exe\""
    [QuietUninstallString]="\"$dir_w\\uninstall.exe\" /S _?=$dir_w"
    [URLInfoAbout]=https://velmora.ai/ [HelpLink]=https://velmora.ai/
    [NoModify]=0x1 [NoRepair]=0x1)
  for name in "${!want[@]}"; do
    check "entry $name" "${want[$name]}" "$(reg_value "$uninstall_key" "$name")"
  done
  local installed_on
  installed_on=$(reg_value "$uninstall_key" InstallDate)
  [ "$installed_on" = "$case_date" ] || [ "$installed_on" = "$(date +%Y%m%d)" ] ||
    fail "entry InstallDate \"$installed_on\", the test ran on $case_date"
  # The size in KiB of what was installed: the client and the uninstaller.
  local size_kb expected_kb
  size_kb=$(( $(reg_value "$uninstall_key" EstimatedSize) ))
  expected_kb=$(( ($(stat -c %s "$install_dir/orvix-desktop.exe") + $(stat -c %s "$install_dir/uninstall.exe")) / 1024 ))
  [ "$size_kb" -ge "$expected_kb" ] && [ "$size_kb" -le $((expected_kb + 8)) ] ||
    fail "EstimatedSize $size_kb KiB, files take $expected_kb KiB"
}

# The uninstall's work: program, shortcuts and entry (the uninstaller's own
# file and the folder may go a moment after a quiet uninstall has returned).
check_uninstalled() {
  [ ! -e "$install_dir/orvix-desktop.exe" ] || fail "the client is left"
  [ ! -e "$start_menu/VelmoraAI.lnk" ] || fail "start menu shortcut left"
  [ ! -e "$users/Desktop/VelmoraAI.lnk" ] || fail "desktop shortcut left"
  wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "uninstall entry left"
}

check_removed() {
  check_uninstalled
  [ ! -e "$install_dir" ] || fail "install folder left: $(ls "$install_dir")"
}

# quiet_uninstall: runs the entry's QuietUninstallString as an administrator's
# tool does and takes its exit code as the answer: nothing it started is waited
# for, so what it reports must be done when it returns. Sets $exit_code.
quiet_uninstall() {
  local command exe args
  command=$(reg_value "$uninstall_key" QuietUninstallString)
  [[ $command == \"*\"* ]] || { fail "QuietUninstallString [$command]"; return; }
  exe=${command#\"}
  exe=${exe%%\"*}
  read -ra args <<<"${command#\"$exe\"}"
  run_setup --leave-running "$exe" "${args[@]}"
}

# hold_file <file>: another program keeps <file> open, so it can be neither
# replaced nor deleted; sets $holder_pid.
hold_file() {
  wine "$tools/orvix-hold-file.exe" "$(winpath "$1")" >"$work/hold.txt" 2>/dev/null &
  holder_pid=$!
  client_pids+=("$holder_pid")
  for _ in $(seq 240); do
    grep -q holding "$work/hold.txt" 2>/dev/null && return
    running "$holder_pid" || break
    sleep 0.25
  done
  fail "could not hold $1: $(cat "$work/hold.txt")"
  exit 1
}

case $case_name in
  silent-install)
    register_recording_runtime
    run_setup "$installer" /S
    echo "install time under Wine: ${elapsed} s (installer $(stat -c %s "$installer") bytes)"
    check "installer exit code" 0 "$exit_code"
    check_installed_program
    check "start menu shortcut target" "$(winpath "$install_dir")\\orvix-desktop.exe" \
      "$(shortcut_target "$start_menu/VelmoraAI.lnk")"
    check "desktop shortcut target" "$(winpath "$install_dir")\\orvix-desktop.exe" \
      "$(shortcut_target "$users/Desktop/VelmoraAI.lnk")"
    check_uninstall_entry 1.0.0
    ask_helper runtime-status
    check "the helper finds the runtime" 0 "$helper_code"
    contains "the helper says what the client's discovery finds" \
      "the client finds 143.0.3650.58 in $(winpath "$runtime")" "$helper_text"
    # The shortcut's target is the program the user starts.
    client_starts_and_closes "silent install" "$(unixpath "$(shortcut_target "$start_menu/VelmoraAI.lnk")")"
    # The administrators' switch leaves the desktop alone.
    rm -f "$users/Desktop/VelmoraAI.lnk"
    run_setup "$installer" /S /NODESKTOPSHORTCUT
    check "exit code with /NODESKTOPSHORTCUT" 0 "$exit_code"
    [ ! -e "$users/Desktop/VelmoraAI.lnk" ] || fail "desktop shortcut despite /NODESKTOPSHORTCUT"
    ;;

  runtime-download | runtime-stale-pv | runtime-unsigned | runtime-untrusted | runtime-tampered | \
    runtime-plain-http | runtime-other-publisher | runtime-other-root | runtime-revoked | \
    runtime-no-wintrust | runtime-shipped-helper)
    mkdir -p "$work/www"
    start_server "$work/www"
    make_test_certificates
    if [ "$case_name" != runtime-untrusted ]; then
      wine "$tools/orvix-trust-test-root.exe" "$(winpath "$certs/ca.der")" ||
        fail "could not trust the test root"
    fi
    variant_helper=$tools/velmora-setup-helper-test-signer.exe
    revoke=
    expected_reason=
    case $case_name in
      runtime-other-publisher)
        issue_certificate "$authority" "/CN=Someone Else/O=elsewhere"
        expected_reason='signed by "elsewhere / Someone Else", not "orvix"' ;;
      runtime-other-root)
        # Another authority, trusted too, issuing to the accepted signer's name.
        mkdir -p "$work/other-ca"
        openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/other-ca/ca.key" \
          -out "$work/other-ca/ca.pem" -days 2 -subj "/CN=Other Test Root" \
          -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
        openssl x509 -in "$work/other-ca/ca.pem" -outform DER -out "$work/other-ca/ca.der"
        wine "$tools/orvix-trust-test-root.exe" "$(winpath "$work/other-ca/ca.der")" ||
          fail "could not trust the other root"
        issue_certificate "$work/other-ca" "$test_signer_subject"
        expected_reason="the certificate chain does not end in a root of orvix" ;;
      runtime-revoked)
        revoke=$certs/sign.pem
        expected_reason="certificate revoked (0x800B010C)" ;;
      runtime-no-wintrust)
        expected_reason="signature check unavailable" ;;
      runtime-shipped-helper)
        variant_helper=$build/installer/velmora-setup-helper.exe
        issue_certificate "$authority" "/CN=Microsoft Corporation/O=Microsoft Corporation"
        expected_reason="the certificate chain does not end in a root of Microsoft Corporation" ;;
    esac
    publish_revocation_list "$work/www" "$revoke"
    cp "$tools/orvix-stand-in-bootstrapper.exe" "$work/www/MicrosoftEdgeWebview2Setup.exe"
    [ "$case_name" = runtime-unsigned ] || sign_with_test_certificate "$work/www/MicrosoftEdgeWebview2Setup.exe"
    if [ "$case_name" = runtime-tampered ]; then
      # One byte of the program's code changed after signing.
      python3 -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[0x1010] ^= 0xFF; open(p, "wb").write(b)' \
        "$work/www/MicrosoftEdgeWebview2Setup.exe"
    fi
    if [ "$case_name" = runtime-stale-pv ]; then
      register_pv_only
      ask_helper runtime-status
      check "the helper: a pv alone is no runtime" 10 "$helper_code"
      contains "the helper says the client would find none" \
        "registered under HKCU\\Software, but the client finds no runtime" "$helper_text"
    fi
    path=/redirect/MicrosoftEdgeWebview2Setup.exe
    [ "$case_name" = runtime-plain-http ] && path=/to-plain-http
    build_variant "$work/loopback-setup.exe" "-DBOOTSTRAPPER_URL=http://127.0.0.1:$port$path" || exit 1
    # The stand-in installs the recording runtime, copied to where the real
    # runtime goes per user.
    export VELMORA_STANDIN_RECORD VELMORA_STANDIN_RUNTIME
    VELMORA_STANDIN_RECORD=$(winpath "$work/record.txt")
    VELMORA_STANDIN_RUNTIME=$(winpath "$runtime")
    overrides=$WINEDLLOVERRIDES
    # Signatures cannot be checked at all: the library is not there to load.
    [ "$case_name" = runtime-no-wintrust ] && overrides="$overrides;wintrust=d"
    WINEDLLOVERRIDES=$overrides run_setup "$work/loopback-setup.exe" /S
    echo "install time under Wine: ${elapsed} s"
    check_installed_program
    pv=$(reg_value "HKCU\\$runtime_key" pv /reg:32)
    if [ "$case_name" = runtime-download ] || [ "$case_name" = runtime-stale-pv ]; then
      check "installer exit code" 0 "$exit_code"
      unset VELMORA_STANDIN_RECORD VELMORA_STANDIN_RUNTIME
      contains "the server was asked through the redirect" "GET /redirect/MicrosoftEdgeWebview2Setup.exe" \
        "$(cat "$work/requests.txt")"
      contains "the redirect was followed" "GET /MicrosoftEdgeWebview2Setup.exe" "$(cat "$work/requests.txt")"
      contains "the signer's revocation was checked" "GET /test.crl" "$(cat "$work/requests.txt")"
      contains "bootstrapper switches" "MicrosoftEdgeWebview2Setup.exe\" /silent /install" \
        "$(cat "$work/record.txt" 2>/dev/null)"
      check "runtime registered per user" 143.0.3650.58 "$pv"
      user_runtime=$local_appdata/Microsoft/EdgeWebView/Application/143.0.3650.58
      cmp -s "$runtime/EBWebView/x64/EmbeddedBrowserWebView.dll" \
        "$user_runtime/EBWebView/x64/EmbeddedBrowserWebView.dll" ||
        fail "the stand-in did not install the runtime folder"
      ask_helper runtime-status
      check "the helper finds the runtime now" 0 "$helper_code"
      contains "the helper says the client finds the installed copy" \
        "the client finds 143.0.3650.58 in $(winpath "$user_runtime")" "$helper_text"
      client_starts_and_closes "after the runtime's download" "$install_dir/orvix-desktop.exe"
    else
      # Refused: reported by the exit code, never run, client installed anyway.
      check "installer exit code (runtime missing)" 3 "$exit_code"
      [ ! -e "$work/record.txt" ] || fail "the refused bootstrapper ran: $(cat "$work/record.txt")"
      check "no runtime registered" "" "$pv"
      if [ -n "$expected_reason" ]; then
        # Refused for the reason the case is about, and said once. Wine 8
        # takes a revocation list it reads back from its caches (where the
        # setup's helper left it) as "not revoked", whatever it lists; with
        # the caches emptied the list is fetched again.
        rm -rf "$users/AppData/LocalLow/Microsoft/CryptnetUrlCache" \
          "$local_appdata/Microsoft/Windows/INetCache"
        WINEDLLOVERRIDES=$overrides download_reason "$variant_helper" \
          "http://127.0.0.1:$port/MicrosoftEdgeWebview2Setup.exe"
        check "the helper's exit code (going on without the runtime)" 20 "$download_code"
        contains "the helper's reason" "$expected_reason" "$download_text"
        check "the reason is logged once" 1 "$(grep -cF "$expected_reason" <<<"$download_text")"
        [ ! -e "$work/record.txt" ] || fail "the helper ran the refused bootstrapper"
      fi
      unset VELMORA_STANDIN_RECORD VELMORA_STANDIN_RUNTIME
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
    register_recording_runtime
    build_variant "$work/old-setup.exe" -DPRODUCT_VERSION=0.9.0 -DPRODUCT_VERSION_QUAD=0.9.0.0 || exit 1
    run_setup "$work/old-setup.exe" /S
    check "0.9.0 exit code" 0 "$exit_code"
    check "0.9.0 entry" 0.9.0 "$(reg_value "$uninstall_key" DisplayVersion)"
    mkdir -p "$profile_dir" && echo "signed in" >"$profile_dir/kept.txt"
    # The user deleted the desktop shortcut; an upgrade asked to go elsewhere
    # replaces the installed copy where it is.
    rm "$users/Desktop/VelmoraAI.lnk" || fail "0.9.0 made no desktop shortcut"
    run_setup "$installer" /S "/D=$(winpath "$work")\elsewhere"
    echo "upgrade time under Wine: ${elapsed} s"
    check "upgrade exit code" 0 "$exit_code"
    check_installed_program
    check_uninstall_entry 1.0.0
    check "profile kept by the upgrade" "signed in" "$(cat "$profile_dir/kept.txt" 2>/dev/null)"
    [ ! -e "$users/Desktop/VelmoraAI.lnk" ] || fail "the upgrade made the deleted desktop shortcut again"
    [ ! -e "$work/elsewhere" ] || fail "the upgrade installed a second copy: $(ls "$work/elsewhere")"
    run_setup "$work/old-setup.exe" /S
    check "a silent downgrade is refused with" 5 "$exit_code"
    check "the newer version stays recorded" 1.0.0 "$(reg_value "$uninstall_key" DisplayVersion)"

    quiet_uninstall
    echo "uninstall time under Wine: ${elapsed} s"
    check "quiet uninstall exit code" 0 "$exit_code"
    check_uninstalled
    wineserver -w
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

  upgrade-running | upgrade-hung)
    register_recording_runtime
    build_variant "$work/old-setup.exe" -DPRODUCT_VERSION=0.9.0 -DPRODUCT_VERSION_QUAD=0.9.0.0 || exit 1
    run_setup "$work/old-setup.exe" /S
    check "0.9.0 exit code" 0 "$exit_code"
    start_by=
    if [ "$case_name" = upgrade-hung ]; then
      # Started by another name for the same file, whose text the helper
      # cannot match with the install folder's.
      start_by=$(winepath -s "$(winpath "$install_dir/orvix-desktop.exe")" 2>/dev/null | tr -d '\r')
      [[ $start_by == *~* ]] || fail "no short name for the install folder: $start_by"
    fi
    start_client "$install_dir/orvix-desktop.exe" "$work/journal-installed.txt" $start_by || exit 1
    installed_pid=$client_pid
    if [ "$case_name" = upgrade-running ]; then
      # The same program from another folder has the same window class; it is
      # not the installed client and must be left alone.
      mkdir -p "$work/elsewhere" && cp "$build/app/orvix-desktop.exe" "$work/elsewhere/"
      start_client "$work/elsewhere/orvix-desktop.exe" "$work/journal-elsewhere.txt" || exit 1
      elsewhere_pid=$client_pid elsewhere_window=$client_window
      run_setup --leave-running "$installer" /S
      echo "upgrade time under Wine, closing the running client: ${elapsed} s"
      check "upgrade exit code" 0 "$exit_code"
      [ "$exit_code" = 0 ] || explain_close_client
      # Closed before the setup went on: the helper waits for it.
      contains "the installed client closed its web view during the upgrade" "Controller.Close()" \
        "$(cat "$work/journal-installed.txt")"
      wait_for_exit "$installed_pid" 60
      check "the installed client, asked to close, ends with" 0 $?
      check_installed_program
      check_uninstall_entry 1.0.0
      running "$elsewhere_pid" || fail "the copy from elsewhere was closed too"
      grep -qF "Controller.Close()" "$work/journal-elsewhere.txt" &&
        fail "the copy from elsewhere closed its web view"
      xdotool windowactivate --sync "$elsewhere_window" 2>/dev/null || xdotool windowfocus "$elsewhere_window" 2>/dev/null
      xdotool key --window "$elsewhere_window" alt+F4 2>/dev/null
      wait_for_exit "$elsewhere_pid" 60
      check "the copy from elsewhere still closes with Alt+F4 afterwards" 0 $?
    else
      # A client that does not answer: its process is stopped, as a hung one is.
      kill -STOP "$installed_pid"
      run_setup --leave-running "$installer" /S
      echo "upgrade time under Wine, waiting for a hung client: ${elapsed} s"
      check "upgrade exit code (client still running)" 2 "$exit_code"
      check "the 0.9.0 entry is left in place" 0.9.0 "$(reg_value "$uninstall_key" DisplayVersion)"
      running "$installed_pid" || fail "the hung client was ended"
      grep -qF "Controller.Close()" "$work/journal-installed.txt" &&
        fail "the hung client closed its web view while stopped"
      # The request to close was posted and waits for it.
      kill -CONT "$installed_pid"
      wait_for_exit "$installed_pid" 60
      check "answering again, the client finds the request to close and ends with" 0 $?
      contains "it closed its web view" "Controller.Close()" "$(cat "$work/journal-installed.txt")"
      run_setup "$installer" /S
      check "the upgrade once the client is closed" 0 "$exit_code"
      check_uninstall_entry 1.0.0
    fi
    ;;

  upgrade-locked)
    register_recording_runtime
    # 0.9.0's client differs from 1.0.0's (data after its image), so that what
    # stayed on disk can be told apart.
    cp "$build/app/orvix-desktop.exe" "$work/old-client.exe" && echo 0.9.0 >>"$work/old-client.exe"
    build_variant "$work/old-setup.exe" --client "$work/old-client.exe" -DPRODUCT_VERSION=0.9.0 \
      -DPRODUCT_VERSION_QUAD=0.9.0.0 || exit 1
    run_setup "$work/old-setup.exe" /S
    check "0.9.0 exit code" 0 "$exit_code"
    hold_file "$install_dir/orvix-desktop.exe"
    run_setup --leave-running "$installer" /S
    check "upgrade exit code (a file could not be written)" 4 "$exit_code"
    cmp -s "$work/old-client.exe" "$install_dir/orvix-desktop.exe" || fail "0.9.0's client was changed"
    check "the 0.9.0 entry is left in place" 0.9.0 "$(reg_value "$uninstall_key" DisplayVersion)"
    quiet_uninstall
    check "quiet uninstall exit code (a file could not be removed)" 4 "$exit_code"
    [ -f "$install_dir/uninstall.exe" ] || fail "the uninstaller removed itself"
    check "the entry is left in place" 0.9.0 "$(reg_value "$uninstall_key" DisplayVersion)"
    [ -e "$start_menu/VelmoraAI.lnk" ] || fail "the start menu shortcut was removed"
    kill "$holder_pid" && wait "$holder_pid" 2>/dev/null
    quiet_uninstall
    check "quiet uninstall exit code once the file is free" 0 "$exit_code"
    check_uninstalled
    wineserver -w
    check_removed
    ;;

  upgrade-missing-runtime)
    # 0.9.0 installed without a runtime: its download finds no server.
    start_server "$work"
    kill "$server_pid" && wait "$server_pid" 2>/dev/null
    server_pid=
    build_variant "$work/old-setup.exe" -DPRODUCT_VERSION=0.9.0 -DPRODUCT_VERSION_QUAD=0.9.0.0 \
      "-DBOOTSTRAPPER_URL=http://127.0.0.1:$port/MicrosoftEdgeWebview2Setup.exe" || exit 1
    run_setup "$work/old-setup.exe" /S
    check "0.9.0 exit code (runtime missing)" 3 "$exit_code"
    launch_client "$install_dir/orvix-desktop.exe" "$work/journal-installed.txt"
    for _ in $(seq 240); do
      xdotool search --all --pid "$client_pid" --name '^Error$' >/dev/null 2>&1 && break
      running "$client_pid" || break
      sleep 0.25
    done
    xdotool search --all --pid "$client_pid" --name '^Error$' >/dev/null 2>&1 ||
      { fail "the client shows no missing-runtime dialog: $(cat "$work/journal-installed.txt.stderr")"; exit 1; }
    # The user mends it: the runtime is there now, and the setup runs again.
    register_recording_runtime
    run_setup --leave-running "$installer" /S
    echo "upgrade time under Wine, answering the missing-runtime dialog: ${elapsed} s"
    check "upgrade exit code" 0 "$exit_code"
    [ "$exit_code" = 0 ] || explain_close_client
    wait_for_exit "$client_pid" 60
    check "the client, its dialog answered, ends with its start-up failure code" 101 $?
    contains "and reports the missing runtime" "Could not find the webview runtime" \
      "$(cat "$work/journal-installed.txt.stderr")"
    check_installed_program
    check_uninstall_entry 1.0.0
    ;;

  upgrade-helper-broken)
    register_recording_runtime
    build_variant "$work/old-setup.exe" -DPRODUCT_VERSION=0.9.0 -DPRODUCT_VERSION_QUAD=0.9.0.0 || exit 1
    run_setup "$work/old-setup.exe" /S
    check "0.9.0 exit code" 0 "$exit_code"
    # Not a program: Windows refuses to start it, as it can refuse a program
    # that would start on a quieter machine.
    printf 'not a program\n' >"$work/broken-helper.exe"
    "$here/../build-installer.sh" --out "$work/broken-setup.exe" --client "$build/app/orvix-desktop.exe" \
      --helper "$work/broken-helper.exe" --icon "$build/resources/icons/app.ico" \
      --identity "$build/installer/identity.nsh" >"$work/makensis.txt" 2>&1 ||
      { cat "$work/makensis.txt"; fail "makensis for the broken helper"; exit 1; }
    run_setup "$work/broken-setup.exe" /S
    echo "setup time with a helper that does not run: ${elapsed} s"
    check "exit code when the helper does not run" 6 "$exit_code"
    check "the 0.9.0 entry is left in place" 0.9.0 "$(reg_value "$uninstall_key" DisplayVersion)"
    ;;

  helper-log)
    register_recording_runtime
    makensis -V2 -INPUTCHARSET UTF8 "-DHELPER_EXE=$build/installer/velmora-setup-helper.exe" \
      "-DOUTFILE=$work/log-probe.exe" "$here/log_probe.nsi" >"$work/makensis.txt" 2>&1 ||
      { cat "$work/makensis.txt"; fail "makensis for the log probe"; exit 1; }
    wine_reporting "$work/log-probe.exe" runtime-status --dir "$(winpath "$install_dir")" --lang 2052 \
      >"$work/setup-out.txt" 2>&1
    wineserver -w
    probe=$(iconv -f UTF-16LE -t UTF-8 "$work/helper-log.txt" 2>/dev/null | tr -d '\r')
    check "the helper's exit code, as nsExec reports it" 0 "${probe%%|*}"
    contains "the log line in Chinese, as nsExec decoded it" \
      "|运行时 143.0.3650.58 登记于 HKCU\\Software；客户端找到 143.0.3650.58，位于 $(winpath "$runtime")" \
      "$probe"
    [[ $probe == *$'\xEF\xBB\xBF'* ]] && fail "a byte-order mark in the log line: $probe"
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
    register_recording_runtime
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
