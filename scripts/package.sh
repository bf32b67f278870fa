#!/usr/bin/env bash
# Builds every package of the client and puts them into build/packages/:
#   <product>-<version>-setup.exe          the Windows setup (NSIS, cross-built)
#   <package>_<version>_<arch>.deb         the Linux edition's Debian package (CPack)
#   apt/                                   the signed apt repository: this release added
#                                          to what earlier runs published there, with the
#                                          apt-source package (installer/linux/apt/publish.sh;
#                                          the key from ORVIX_APT_SIGNING_KEY, else a
#                                          throw-away one: see the README)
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
cmake --build --preset linux --target deb apt_source_files

out=$root/build/packages
mkdir -p "$out"
rm -f "$out/$setup_name" "$out/$deb_name"
cp "$root/build/windows/installer/$setup_name" "$root/build/linux/packages/$deb_name" "$out/"
"$root/installer/linux/apt/publish.sh" "$out/apt" "$root/build/linux/installer/linux/apt-source" \
  "$out/$deb_name" >/dev/null
echo "packages in $out:"
ls -l "$out/$setup_name" "$out/$deb_name"
find "$out/apt" -type f | sort
