#!/usr/bin/env bash
# Cross-builds libpng and libjpeg-turbo for 32-bit Windows from Debian's source packages.
# Usage: deps/build-deps.sh <cache-dir>
# The result is <cache-dir>/prefix (include/, lib/); a stamp file pins the source versions fetched,
# so later runs reuse the build without touching the network.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$cache/prefix"
stamp="$cache/versions.txt"
toolchain="$here/cmake/toolchain-mingw-i686.cmake"

if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
  exit 0
fi

ensure_deb_src() {
  local list=/etc/apt/sources.list.d/kestrova-src.sources
  if apt-get source --print-uris libpng1.6 >/dev/null 2>&1; then return; fi
  # Mirror the machine's own deb822 entry as a deb-src entry (a one-line deb-src clashes with it).
  local src=/etc/apt/sources.list.d/debian.sources
  [ -f "$src" ] || { echo "no $src to mirror for deb-src" >&2; exit 1; }
  awk 'BEGIN{RS="";ORS="\n\n"} /Types:[ \t]*deb[ \t]*\n/ && /debian\.org\/debian([ \t\n]|$)/ {sub(/Types:[ \t]*deb/,"Types: deb-src"); print}' \
    "$src" | grep -v '^#' > "$list"
  apt-get update -q
}

fetch() { # source package -> unpacked source folder
  local pkg=$1 dir
  dir=$(ls -d "$cache/src/$pkg/"*/ 2>/dev/null | head -n 1 || true)
  if [ -z "$dir" ]; then
    rm -rf "$cache/src/$pkg" && mkdir -p "$cache/src/$pkg"
    (cd "$cache/src/$pkg" && apt-get source -q --download-only "$pkg" >/dev/null 2>&1 && dpkg-source -x ./*.dsc >/dev/null 2>&1)
    dir=$(ls -d "$cache/src/$pkg/"*/ | head -n 1)
  fi
  echo "${dir%/}"
}

ensure_deb_src
command -v dpkg-source >/dev/null || apt-get install -y -q dpkg-dev
jpeg_src=$(fetch libjpeg-turbo)
png_src=$(fetch libpng1.6)

cmake -S "$jpeg_src" -B "$cache/build-jpeg" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DWITH_SIMD=0 -DWITH_TURBOJPEG=OFF >/dev/null
cmake --build "$cache/build-jpeg" -j2 >/dev/null
cmake --install "$cache/build-jpeg" >/dev/null

cmake -S "$png_src" -B "$cache/build-png" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
cmake --build "$cache/build-png" -j2 >/dev/null
cmake --install "$cache/build-png" >/dev/null

(cd "$cache/src" && ls ./*/*.dsc) > "$stamp"
