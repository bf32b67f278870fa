#!/usr/bin/env bash
# Builds every package of the client and puts them into build/packages/:
#   <product>-<version>-setup.exe          the Windows setup (NSIS, cross-built)
#   <package>_<version>_<arch>.deb         the Linux edition's Debian package (CPack)
# usage: scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

identity() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' \
  "$root/manifest/identity.json" "$1"; }
version=$(identity version)
setup_name=$(identity productName)-$version-setup.exe
deb_name=$("$root/installer/linux/deb-name.sh")

cmake --preset windows >/dev/null
cmake --build --preset windows --target installer
cmake --preset linux >/dev/null
rm -f "$root/build/linux/packages/$deb_name"
cmake --build --preset linux --target deb

out=$root/build/packages
mkdir -p "$out"
rm -f "$out/$setup_name" "$out/$deb_name"
cp "$root/build/windows/installer/$setup_name" "$root/build/linux/packages/$deb_name" "$out/"
echo "packages in $out:"
ls -l "$out/$setup_name" "$out/$deb_name"
