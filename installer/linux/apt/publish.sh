#!/usr/bin/env bash
# Publishes Debian packages into the signed apt repository <repository>
# (dists/<suite>/ and pool/), adding them to what an earlier run published
# there, and adds the apt-source package made for the signing key.
#
# The signing key is the armored secret key in the file ORVIX_APT_SIGNING_KEY
# names (no passphrase; it is imported into a keyring of this run only).
# Without one, a throw-away key is made for this run: the repository is then
# for tests only, and so is its apt-source package, which goes beside the
# repository (<repository>-throw-away-key/), never into its pool.
#
# usage: publish.sh <repository> <apt-source folder> [<package.deb>...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <repository> <apt-source folder> [<package.deb>...]" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(realpath -m "$1")
files=$(realpath "$2")
shift 2
debs=()
for deb in "$@"; do debs+=("$(realpath "$deb")"); done
setting() { sed -n "s/^$1=//p" "$files/repository"; }
say() { echo "publish: $*" >&2; }
suite=$(setting suite)
component=$(setting component)
architecture=$(setting architecture)
client=$(setting client)

GNUPGHOME=$(mktemp -d)
export GNUPGHOME
trap 'gpgconf --kill gpg-agent 2>/dev/null || true; rm -rf "$GNUPGHOME"' EXIT
if [ -n "${ORVIX_APT_SIGNING_KEY:-}" ]; then
  gpg --batch --quiet --import "$ORVIX_APT_SIGNING_KEY" 2>/dev/null ||
    { say "cannot import the signing key from ORVIX_APT_SIGNING_KEY ($ORVIX_APT_SIGNING_KEY)"; exit 1; }
  throw_away=no
else
  gpg --batch --quiet --passphrase '' --quick-gen-key \
    "$(setting origin) throw-away repository key (tests only)" rsa3072 sign 2d 2>/dev/null
  throw_away=yes
fi
fingerprint=$(gpg --batch --quiet --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
[ -n "$fingerprint" ] || { say "ORVIX_APT_SIGNING_KEY holds no secret key"; exit 1; }
if [ "$throw_away" = yes ]; then
  say "ORVIX_APT_SIGNING_KEY is not set: signing with a throw-away key made for this run" \
    "($fingerprint); this repository is for tests only, and so is its apt-source package"
else
  say "signing with $fingerprint from ORVIX_APT_SIGNING_KEY"
fi

mkdir -p "$repo"
keyring=$repo/$client-archive-keyring.gpg
gpg --batch --export "$fingerprint" >"$keyring"
if [ "$throw_away" = yes ]; then
  source_deb=$("$here/source-package.sh" "$files" "$keyring" "$repo-throw-away-key")
else
  # A test package of an earlier throw-away run must not sit beside a release.
  rm -rf "$repo-throw-away-key"
  source_deb=$("$here/source-package.sh" "$files" "$keyring" "$repo/incoming")
  debs+=("$source_deb")
fi

# pool/<component>/<initial>/<package>/<package>_<version>_<arch>.deb
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  folder=$repo/pool/$component/${name:0:1}/$name
  target=$folder/$(dpkg-deb -f "$deb" Package)_$(dpkg-deb -f "$deb" Version)_$(dpkg-deb -f "$deb" Architecture).deb
  mkdir -p "$folder"
  if [ -e "$target" ] && ! cmp -s "$deb" "$target"; then say "replacing $(basename "$target") of an earlier run"; fi
  cp "$deb" "$target"
  [ "$deb" != "$source_deb" ] || source_deb=$target
  say "added $(basename "$target")"
done
rm -rf "$repo/incoming"

dist=$repo/dists/$suite
index=$dist/$component/binary-$architecture
rm -rf "$dist" && mkdir -p "$index" "$repo/pool/$component"
(cd "$repo" && apt-ftparchive packages "pool/$component") >"$index/Packages"
gzip -9nc "$index/Packages" >"$index/Packages.gz"
xz -9c "$index/Packages" >"$index/Packages.xz"
release=$(mktemp)
apt-ftparchive \
  -o APT::FTPArchive::Release::Origin="$(setting origin)" \
  -o APT::FTPArchive::Release::Label="$(setting origin)" \
  -o APT::FTPArchive::Release::Suite="$suite" \
  -o APT::FTPArchive::Release::Codename="$suite" \
  -o APT::FTPArchive::Release::Architectures="$architecture" \
  -o APT::FTPArchive::Release::Components="$component" \
  release "$dist" >"$release"
mv "$release" "$dist/Release" && chmod 0644 "$dist/Release"
gpg --batch --quiet --yes --local-user "$fingerprint" --clearsign --output "$dist/InRelease" "$dist/Release"
gpg --batch --quiet --yes --local-user "$fingerprint" --armor --detach-sign --output "$dist/Release.gpg" "$dist/Release"
say "repository $repo signed by $fingerprint: $(grep -c '^Package:' "$index/Packages") packages"
echo "$source_deb"
