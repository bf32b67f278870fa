#!/usr/bin/env bash
# Builds the apt-source package from the files the build configured
# (build/linux/installer/linux/apt-source/) and the repository's public
# keyring, and prints the package's path.
#
# The source file in /etc/apt/sources.list.d/ is a link to the package's own
# copy under /usr/share: a file under /etc would be a conffile, which dpkg
# keeps after `apt-get remove`, leaving apt a source whose key is gone.
#
# usage: source-package.sh <apt-source folder> <keyring.gpg> <output folder>
set -euo pipefail
[ $# = 3 ] || { echo "usage: $0 <apt-source folder> <keyring.gpg> <output folder>" >&2; exit 2; }
files=$(realpath "$1")
keyring=$(realpath "$2")
out=$(realpath "$3")
setting() { sed -n "s/^$1=//p" "$files/repository"; }
package=$(setting package)
client=$(setting client)
stage=$(mktemp -d)
chmod 0755 "$stage"
trap 'rm -rf "$stage"' EXIT

share=/usr/share/$package
sources=$(setting sources)
keyring_path=$(setting keyring)
install -D -m 0644 "$files/$client.sources" "$stage$share/$(basename "$sources")"
mkdir -p "$stage$(dirname "$sources")"
ln -s "$share/$(basename "$sources")" "$stage$sources"
install -D -m 0644 "$keyring" "$stage$keyring_path"
install -D -m 0644 "$files/copyright" "$stage/usr/share/doc/$package/copyright"
install -m 0644 "$files/changelog.gz" "$stage/usr/share/doc/$package/changelog.gz"

mkdir -m 0755 "$stage/DEBIAN"
(cd "$stage" && find usr -type f | sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
cp "$files/control" "$stage/DEBIAN/control"
echo "Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)" >>"$stage/DEBIAN/control"
chmod 0644 "$stage/DEBIAN/md5sums" "$stage/DEBIAN/control"
version=$(sed -n 's/^Version: //p' "$stage/DEBIAN/control")
deb=$out/${package}_${version}_all.deb
mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
