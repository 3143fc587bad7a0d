#!/usr/bin/env bash
# Sets up and runs the program: builds for the target when needed, then
#  - with a display: starts the reference server with the demo catalogue and the updater in a window;
#  - without one: walks the demo tour under Xvfb (scripts/demo_tour.py), screenshots in out/.
# KESTROVA_SKIP_BUILD=1 uses the build in KESTROVA_BUILD_DIR (default build/windows) as it is, when there
# is one. Ctrl+C ends what this script started, and nothing else.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=${KESTROVA_BUILD_DIR:-$root/build/windows}
scripts/setup-machine
if [ "${KESTROVA_SKIP_BUILD:-0}" != 1 ] || [ ! -f "$build/src/app/kestrova_updater.exe" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    deps/build-deps.sh "$root/build/deps"
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
      -DKESTROVA_DEPS_DIR="$root/build/deps/prefix" >/dev/null
  fi
  cmake --build "$build" -j"$(nproc)" >/dev/null
fi

export KESTROVA_BUILD_DIR=$build
export KESTROVA_WINEPREFIX=${KESTROVA_WINEPREFIX:-$root/build/wine/prefix}
export WINEPREFIX="$KESTROVA_WINEPREFIX" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || scripts/wine-prefix "$WINEPREFIX"

if [ -z "${DISPLAY:-}" ]; then
  # The tour works in a copy of the prefix and ends everything it started, also on Ctrl+C.
  exec /usr/bin/python3 scripts/demo_tour.py
fi

mkdir -p out
# The reference plug-in finds versions by the demo catalogue's rules, read from its reference folder.
mkdir -p "$WINEPREFIX/drive_c/KestrovaReference"
cp tools/demo-data/plugin-rules.txt "$WINEPREFIX/drive_c/KestrovaReference/plugin-rules.txt"

# The reference product server with the demo catalogue, on loopback; the updater is pointed at it.
server_out=$(mktemp)
/usr/bin/python3 tools/server/kestrova_server.py --port 0 --data tools/demo-data --bin "$build" \
  --log out/server-requests.jsonl >"$server_out" 2>out/server.err &
server_pid=$!
# The program reads the server's address from the machine-wide key (32-bit view); it is removed again at
# the end, so the prefix goes back to the built-in addresses.
overrides='HKLM\Software\Tarnwell Labs\Kestrova\Test'
trap 'kill "$server_pid" 2>/dev/null; rm -f "$server_out"; wine reg delete "$overrides" /f /reg:32 >/dev/null 2>&1
  wineserver -k 2>/dev/null; true' EXIT
for _ in $(seq 100); do [ -s "$server_out" ] && break; sleep 0.1; done
port=$(head -1 "$server_out")
[ -n "$port" ] || { echo "the reference server did not start (out/server.err)"; exit 1; }
base="http://127.0.0.1:$port"
echo "reference server: $base (requests logged in out/server-requests.jsonl)"
scripts/wine-session
wine reg add "$overrides" /v BaseUrl /t REG_SZ /d "$base" /f /reg:32 >/dev/null
wine reg add "$overrides" /v AnalyticsUrl /t REG_SZ /d "$base/collect" /f /reg:32 >/dev/null
wine "$build/src/app/kestrova_updater.exe" "$@"
