#!/usr/bin/env bash
# The client's updates through its signed apt repository, as a user meets
# them: the repository published with installer/linux/apt/publish.sh and
# served over HTTPS at the address the apt-source package names (that host
# resolves to loopback in the world, its certificate from the world's test
# CA); the apt-source package installed, `apt-get update`, `apt-get install`
# of the client; a newer version published and installed by
# `apt-get upgrade` while the client runs, which then closes with exit code
# 0; forged indices and a repository signed by another key refused, the
# installed version kept; the apt-source package removed, and no trace of the
# repository left in apt. Also: publishing without a key of one's own uses a
# throw-away key and keeps its apt-source package out of the repository.
#
# Root only. The world's /usr, /etc and /var are overlays
# (package_world.sh): the machine's package database, apt's state and /etc
# stay exactly as they were.
#
# usage: apt_repository_test.sh <client.deb> <apt-source folder> <orvix-x11-close>
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
# shellcheck source=package_world.sh
source "$src/installer/linux/tests/package_world.sh"
enter_package_world "$0" "$@"

deb=$(realpath "$1")
files=$(realpath "$2")
close_tool=$(realpath "$3")
publish=$src/installer/linux/apt/publish.sh
setting() { sed -n "s/^$1=//p" "$files/repository"; }
client_package=$(setting client)
source_package=$(setting package)
address=$(setting address)
log() { echo "apt-test: $*" >&2; }
version_of() { dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null | sed -n 's/^install ok installed //p'; }

world=
client=
server_pid=
cleanup() {
  local code=$?
  [ -z "$client" ] || kill -9 -- -"$client" 2>/dev/null || true
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$world" ] || stop_world
  exit "$code"
}
trap cleanup EXIT

[ -z "$(version_of "$client_package")" ] || fail "$client_package is already installed; remove it first"
[[ "$address" =~ ^https://([^/:]+)(/.*)$ ]] || fail "the repository address $address is not https://<host>/<path>"
host=${BASH_REMATCH[1]}
path=${BASH_REMATCH[2]}

overlay_system
start_world "$src/installer/linux/tests/scenarios"
# Only the repository under test: the machine's archives are out of reach here.
rm -f /etc/apt/sources.list /etc/apt/sources.list.d/*

# Two signing keys: the release's, and another one.
for name in release other; do
  gpg_home=$(mktemp -d)
  GNUPGHOME=$gpg_home gpg --batch --quiet --passphrase '' --quick-gen-key "$name key (test)" rsa3072 sign 2d 2>/dev/null
  GNUPGHOME=$gpg_home gpg --batch --armor --export-secret-keys >"$world/$name.asc"
  GNUPGHOME=$gpg_home gpgconf --kill gpg-agent
  rm -rf "$gpg_home"
done

# The client at <version> as a newer release would carry it: the built
# package, only its version raised (what apt decides an upgrade by).
repack() {
  local stage=$world/repack-$2
  dpkg-deb -R "$1" "$stage"
  sed -i "s/^Version: .*/Version: $2/" "$stage/DEBIAN/control"
  dpkg-deb --root-owner-group -Zxz -b "$stage" "$world/${client_package}_$2.deb" >/dev/null
  rm -rf "$stage"
  echo "$world/${client_package}_$2.deb"
}
first=$(dpkg-deb -f "$deb" Version)
IFS=. read -r major minor patch <<<"${first%%[-+~]*}"
second=$major.$minor.$((patch + 1))
third=$major.$minor.$((patch + 2))

repo=$world/repository
release_publish() { ORVIX_APT_SIGNING_KEY=$world/release.asc "$publish" "$repo" "$files" "$@" 2>>"$world/publish.log"; }
log "publishing $first"
source_deb=$(release_publish "$deb") || { cat "$world/publish.log" >&2; fail "publishing $first failed"; }
log "lintian $(basename "$source_deb")"
lintian --fail-on error,warning "$source_deb" || fail "lintian reports on $(basename "$source_deb")"

# Without a key of its own a run signs with a throw-away key, says so, and
# keeps the apt-source package carrying that key out of the pool.
log "publishing without a signing key"
scratch=$world/throw-away
env -u ORVIX_APT_SIGNING_KEY "$publish" "$scratch" "$files" "$deb" >/dev/null 2>"$world/throw-away.log" ||
  { cat "$world/throw-away.log" >&2; fail "publishing without a signing key failed"; }
grep -q 'throw-away key' "$world/throw-away.log" || fail "no word of the throw-away key: $(cat "$world/throw-away.log")"
[ -z "$(find "$scratch/pool" -name "${source_package}_*")" ] || fail "the throw-away key's apt-source package is in the pool"
compgen -G "$scratch-throw-away-key/${source_package}_*.deb" >/dev/null || fail "no apt-source package beside the repository"
gpgv --keyring "$scratch/$client_package-archive-keyring.gpg" "$scratch/dists/$(setting suite)/InRelease" 2>/dev/null ||
  fail "the throw-away repository's InRelease is not signed by its key"

# The repository at its address.
mkdir -p "$world/www$(dirname "$path")"
ln -s "$repo" "$world/www${path%/}"
openssl req -newkey rsa:2048 -nodes -subj "/CN=$host" -keyout "$world/repository-key.pem" \
  -out "$world/repository.csr" 2>/dev/null
printf 'subjectAltName=DNS:%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$host" \
  >"$world/repository.ext"
openssl x509 -req -in "$world/repository.csr" -CA "$world/ca.pem" -CAkey "$world/ca.key" \
  -CAcreateserial -days 2 -extfile "$world/repository.ext" -out "$world/repository-cert.pem" 2>/dev/null
echo "127.0.0.2 $host" >>"$world/hosts"
python3 "$src/installer/linux/tests/repository_server.py" "$world/repository-cert.pem" \
  "$world/repository-key.pem" "$world/www" 127.0.0.2 443 "$world/repository-ready" 2>"$world/repository.log" &
server_pid=$!
for _ in $(seq 100); do [ -s "$world/repository-ready" ] && break; sleep 0.1; done
[ -s "$world/repository-ready" ] || fail "the repository server did not start"

# update <expected outcome: ok|refused>: apt-get update, its messages in $world/update.log.
update() {
  local code=0
  apt update >"$world/update.log" 2>&1 || code=$?
  if [ "$1" = ok ]; then
    if [ "$code" != 0 ] || grep -q '^[WE]:' "$world/update.log"; then
      cat "$world/update.log" >&2
      fail "apt-get update: exit code $code"
    fi
  else
    [ "$code" != 0 ] || { cat "$world/update.log" >&2; fail "apt-get update accepted $2"; }
    log "refused: $(grep -m1 '^[WE]:' "$world/update.log" || true)"
  fi
}
expect_version() {
  local installed
  installed=$(version_of "$client_package")
  [ "$installed" = "$1" ] || fail "$client_package $1 expected $2, installed: ${installed:-none}"
}

log "installing $(basename "$source_deb")"
(cd "$(dirname "$source_deb")" && apt install "./$(basename "$source_deb")") >"$world/install.log" 2>&1 ||
  { cat "$world/install.log" >&2; fail "installing the apt-source package failed"; }
sources=$(setting sources)
keyring=$(setting keyring)
for file in "$sources" "$keyring"; do
  [ -f "$file" ] || fail "no $file after installing $source_package"
done
update ok
log "apt-get install $client_package"
apt install "$client_package" >"$world/install.log" 2>&1 || { cat "$world/install.log" >&2; fail "apt-get install failed"; }
expect_version "$first" "from the repository"
apt-cache policy "$client_package" | grep -qF "https://$host${path%/} $(setting suite)/" ||
  fail "apt-cache does not name the repository: $(apt-cache policy "$client_package")"

log "publishing $second, upgrading while the client runs"
release_publish "$(repack "$deb" "$second")" >/dev/null || { cat "$world/publish.log" >&2; fail "publishing $second failed"; }
update ok
client_start "$client_package"
apt upgrade >"$world/upgrade.log" 2>&1 || { cat "$world/upgrade.log" >&2; fail "apt-get upgrade failed"; }
expect_version "$second" "after apt-get upgrade"
client_close "$close_tool"
log "$second installed while the client ran; it closed with exit code 0"

# Each refusal starts from the signed repository at $second and must leave
# it installed, with a valid $third in the pool that only a forged index
# offers.
cp -a "$repo" "$world/repository-good"
restore() { rm -rf "$repo" && cp -a "$world/repository-good" "$repo"; }
newer=$(repack "$deb" "$third")
index=$repo/dists/$(setting suite)/$(setting component)/binary-$(setting architecture)
release=$repo/dists/$(setting suite)/Release
forge_index() {
  cp "$newer" "$repo/pool/$(setting component)/${client_package:0:1}/$client_package/"
  (cd "$repo" && apt-ftparchive packages pool) >"$index/Packages"
  gzip -9nc "$index/Packages" >"$index/Packages.gz"
  xz -9c "$index/Packages" >"$index/Packages.xz"
}
# The index changed, Release and its signatures as signed. apt fetches an
# index only when Release names new hashes, so this is the first update of a
# machine without the repository's lists.
changed_index() {
  forge_index
  rm -f /var/lib/apt/lists/*"$host"*
}
# The index and Release changed, the signatures kept (the clear-signed
# InRelease with the new text, Release.gpg as it was).
changed_release() {
  forge_index
  apt-ftparchive -o APT::FTPArchive::Release::Suite="$(setting suite)" release "$(dirname "$release")" \
    >"$world/Release" && mv "$world/Release" "$release"
  local signed
  signed=$(dirname "$release")/InRelease
  { sed '/^$/q' "$signed"; cat "$release"; sed -n '/^-----BEGIN PGP SIGNATURE-----$/,$p' "$signed"; } \
    >"$world/InRelease" && mv "$world/InRelease" "$signed"
}
other_key() {
  ORVIX_APT_SIGNING_KEY=$world/other.asc "$publish" "$repo" "$files" "$newer" >/dev/null 2>>"$world/publish.log" ||
    { cat "$world/publish.log" >&2; fail "publishing with the other key failed"; }
}
for case in "changed_index:a Packages index changed after signing" \
  "changed_release:an index and Release changed after signing" \
  "other_key:a repository signed by another key"; do
  log "${case#*:}"
  restore
  "${case%%:*}"
  update refused "${case#*:}"
  apt upgrade >"$world/upgrade.log" 2>&1 || true
  expect_version "$second" "after ${case#*:}"
done

# The same repository signed again by its own key is taken: the refusals
# were the signatures', not the set-up's.
restore
update ok

log "apt-get remove $source_package"
apt remove "$source_package" >"$world/remove.log" 2>&1 || { cat "$world/remove.log" >&2; fail "apt-get remove failed"; }
update ok
trace=$( (grep -rl -e "$host" /etc/apt; find /etc/apt /var/lib/apt/lists "$(dirname "$keyring")" -name "*$host*" \
  -o -name "$(basename "$keyring")" -o -name "$(basename "$sources")"; apt-cache policy | grep -F "$host") 2>/dev/null || true)
[ -z "$trace" ] || fail "apt keeps a trace of the repository after removing $source_package: $trace"
expect_version "$second" "after removing the source (it is only recommended)"

identifier=$(basename "$(dpkg -L "$client_package" | grep '^/usr/share/applications/.*\.desktop$')" .desktop)
profile=$(find "$HOME" -path "*/$identifier*" | sort)
[ -n "$profile" ] || fail "the client left no profile under $HOME"
apt purge "$client_package" >"$world/remove.log" 2>&1 || { cat "$world/remove.log" >&2; fail "apt-get purge failed"; }
[ "$(find "$HOME" -path "*/$identifier*" | sort)" = "$profile" ] || fail "purging the client changed the profile"

echo "PASS: $client_package $first from its signed repository over HTTPS, $second by apt-get upgrade" \
  "while running (exit code 0), forged indices and another key refused, the source removed without a trace"
