#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12
# machine. Idempotent: a second run changes nothing and takes seconds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$root/build/deps"
mkdir -p "$deps"

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  # native build and tests
  cmake ninja-build g++ clang libclang-rt-dev pkg-config libgtest-dev libgmock-dev googletest
  libbenchmark-dev nlohmann-json3-dev libbrotli-dev brotli python3 clang-format
  # Windows cross build (stb_image decodes the Chromium runtime's frames)
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev
  libstb-dev
  # artwork
  librsvg2-bin icoutils imagemagick
  # the installer: NSIS, code signing, the test certificate
  nsis osslsigncode openssl
  # the Linux edition: GTK 3 and WebKitGTK
  libgtk-3-dev libwebkit2gtk-4.1-dev libenchant-2-dev
  # the Debian package: its checks (desktop entry, AppStream data, lintian)
  desktop-file-utils appstream lintian
  # its signed apt repository: indices and signatures
  apt-utils gpg gpg-agent xz-utils
  # Wine on a private X display
  wine wine64 xvfb xauth xdotool x11-utils fonts-noto-cjk
  # the scenario sessions: the fixture site's control side and the pages' reports
  curl jq
  # page scripts in a real browser
  chromium
  # the Linux client's end-to-end tests: a private network namespace, its
  # session bus with a stand-in for the desktop portal (GLib's Python
  # bindings), a drag source of another program (GTK's), the web process
  # sandbox; a window manager for a page's full screen
  iproute2 ca-certificates dbus libglib2.0-bin python3-gi gir1.2-gtk-3.0 bubblewrap xdg-dbus-proxy
  openbox
  # the Linux benchmark's desktop: the accessibility bus a session runs
  at-spi2-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Brotli decoder for the Windows build: Debian ships no mingw build, so the
# sources of the same version as the native library are unpacked into the build
# tree and compiled by CMake. A private apt configuration adds the deb-src
# entries without touching the system's.
if [ ! -f "$deps/brotli-src/c/dec/decode.c" ]; then
  apt_dir="$deps/apt-source"
  rm -rf "$apt_dir" && mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    # The security archive's mirrors often lack source files, so only the
    # release suites are used.
    [ -f "$f" ] && awk 'BEGIN { RS = ""; ORS = "\n\n" } !/Suites:[^\n]*security/' "$f" |
      sed 's/^Types:.*/Types: deb-src/' >"$apt_dir/sources.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' >"$apt_dir/sources.d/legacy.list" || true
  fi
  apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.d"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" update -q >/dev/null
  # The installed library's source version first; a mirror that lacks it
  # (security updates are not always mirrored as sources) falls back to the
  # other versions of the same upstream release.
  installed=$(dpkg-query -W -f='${source:Version}' libbrotli-dev)
  versions=$( (echo "$installed"; apt-cache "${apt_opts[@]}" showsrc brotli | sed -n 's/^Version: //p') | awk '!seen[$0]++')
  version=
  for v in $versions; do
    [ "${v%%-*}" = "${installed%%-*}" ] || continue
    if (cd "$apt_dir" && apt-get "${apt_opts[@]}" source --only-source --download-only "brotli=$v" >/dev/null 2>&1); then
      version=$v
      break
    fi
    rm -f "$apt_dir"/brotli_*
  done
  [ -n "$version" ] || { echo "setup: no brotli $installed source package could be fetched" >&2; exit 1; }
  rm -rf "$deps/brotli-src"
  dpkg-source --no-check -x "$apt_dir"/brotli_*.dsc "$deps/brotli-src" >/dev/null
  rm -rf "$apt_dir"
  echo "setup: brotli $version sources in $deps/brotli-src"
fi

# npm packages of the browser tests (playwright-core drives Debian's chromium).
if [ -f "$root/package.json" ] && [ ! -d "$root/node_modules/playwright-core" ]; then
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi

# The Wine prefix, private to this checkout.
"$root/scripts/wine-env.sh" prefix
