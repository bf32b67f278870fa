#!/usr/bin/env bash
# Prints the Debian package's file name as CPack writes it
# (<package>_<version>_<architecture>.deb), from the identity file.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
python3 -c 'import json, sys
identity = json.load(open(sys.argv[1]))
print(identity["packageName"] + "_" + identity["version"] + "_" + sys.argv[2] + ".deb")' \
  "$root/manifest/identity.json" "$(dpkg --print-architecture)"
