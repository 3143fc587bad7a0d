#!/usr/bin/env bash
# Sets up and runs the program: builds for the target when needed and starts the updater under Wine in
# the project's own prefix. Without a display it runs under Xvfb and writes screenshots to out/.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
scripts/setup-machine
if [ ! -f build/windows/src/app/kestrova_updater.exe ]; then
  deps/build-deps.sh "$root/build/deps"
  cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DKESTROVA_DEPS_DIR="$root/build/deps/prefix" >/dev/null
fi
cmake --build build/windows -j"$(nproc)" >/dev/null

export KESTROVA_WINEPREFIX="$root/build/wine/prefix"
export WINEPREFIX="$KESTROVA_WINEPREFIX" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || scripts/wine-prefix "$WINEPREFIX"
mkdir -p out
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  pidfile=$(mktemp)
  DISPLAY=$(scripts/xvfb-start "$pidfile")
  export DISPLAY
  trap 'kill "$(cat "$pidfile")" 2>/dev/null; wineserver -k 2>/dev/null; rm -f "$pidfile"' EXIT
fi
scripts/wine-session
if [ $headless -eq 1 ]; then
  wine build/windows/src/app/kestrova_updater.exe "$@" &
  sleep 10
  import -display "$DISPLAY" -window root out/screen.png
  echo "screenshot: out/screen.png"
  wineserver -k
else
  exec wine build/windows/src/app/kestrova_updater.exe "$@"
fi
