#!/usr/bin/env bash
# Builds everything and runs every test level:
#   1. native unit tests (g++), 2. the same under clang with ASan+UBSan plus the
#   fuzz smoke runs, and the concurrent parts under ThreadSanitizer,
#   3. page scripts in Debian's Chromium, 4. the Linux client on WebKitGTK
#   end to end in a private namespace, 5. Windows tests and system tests of
#   the executable under Wine on a private Xvfb display, 6. the Linux
#   edition's Debian package: lintian, installed with apt-get, started from its
#   desktop entry in the private test world, removed; then installed and
#   upgraded from its signed apt repository over HTTPS (root; leaves the
#   machine as it was).
# usage: scripts/test.sh [level...]   levels: linux clang tsan browser webkit windows package
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(linux clang tsan browser webkit windows package)

"$root/scripts/setup.sh"

passed=0
failed=0
declare -a report
run_level() {
  local name=$1
  shift
  local start=$SECONDS
  if "$@"; then
    passed=$((passed + 1))
    report+=("$name: ok ($((SECONDS - start)) s)")
  else
    failed=$((failed + 1))
    report+=("$name: FAILED ($((SECONDS - start)) s)")
  fi
}

cmake_level() {
  local preset=$1
  cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" &&
    ctest --preset "$preset"
}

# The browser tests need only the bridge harness (the real shell side behind
# JSON lines) from the native build.
browser_level() {
  cmake --preset linux >/dev/null && cmake --build --preset linux --target velmora-bridge-harness &&
    ORVIX_BUILD_DIR="$root/build/linux" node --test "$root"/tests/browser/
}

# The Linux client and its test-only drag-observing build, then one run of
# the end-to-end test (root: it makes its own namespaces).
webkit_level() {
  cmake --preset linux >/dev/null &&
    cmake --build --preset linux --target orvix-desktop orvix-desktop-drag-log orvix-x11-close &&
    "$root/tests/webkit/client_webkit.sh" "$root/build/linux/app/orvix-desktop" \
      "$root/build/linux/tests/webkit/orvix-desktop-drag-log" \
      "$root/build/linux/tests/system/orvix-x11-close"
}

windows_level() {
  cmake --preset windows >/dev/null && cmake --build --preset windows &&
    "$root/scripts/wine-env.sh" run ctest --preset windows
}

package_level() {
  local deb
  deb=$("$root/installer/linux/deb-name.sh")
  cmake --preset linux >/dev/null &&
    cmake --build --preset linux --target deb apt_source_files orvix-x11-close &&
    "$root/installer/linux/tests/deb_install_test.sh" "$root/build/linux/packages/$deb" \
      "$root/build/linux/tests/system/orvix-x11-close" &&
    "$root/installer/linux/tests/apt_repository_test.sh" "$root/build/linux/packages/$deb" \
      "$root/build/linux/installer/linux/apt-source" "$root/build/linux/tests/system/orvix-x11-close"
}

for level in "${levels[@]}"; do
  case "$level" in
    linux) run_level "native unit tests (g++)" cmake_level linux ;;
    clang) run_level "clang ASan+UBSan and fuzz smoke" cmake_level clang ;;
    tsan) run_level "clang ThreadSanitizer" cmake_level clang-tsan ;;
    browser)
      if [ -d "$root/tests/browser" ]; then
        run_level "page scripts in Chromium" browser_level
      fi
      ;;
    webkit) run_level "the Linux client on WebKitGTK" webkit_level ;;
    windows) run_level "Windows tests under Wine" windows_level ;;
    package) run_level "Debian package installed, started, removed; its apt repository" package_level ;;
    *) echo "unknown level: $level" >&2; exit 2 ;;
  esac
done

echo
printf '%s\n' "${report[@]}"
echo "levels: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
