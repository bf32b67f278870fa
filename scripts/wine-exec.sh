#!/usr/bin/env bash
# Test emulator for Windows executables (CMAKE_CROSSCOMPILING_EMULATOR):
# runs the program under Wine with the private prefix, on $DISPLAY or a
# private Xvfb display, and passes its exit code through.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec "$here/wine-env.sh" run wine "$@"
