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
# The reference plug-in finds versions by the demo catalogue's rules, read from its reference folder.
mkdir -p "$WINEPREFIX/drive_c/KestrovaReference"
cp tools/demo-data/plugin-rules.txt "$WINEPREFIX/drive_c/KestrovaReference/plugin-rules.txt"

# The reference product server with the demo catalogue, on loopback; the updater is pointed at it.
server_out=$(mktemp)
/usr/bin/python3 tools/server/kestrova_server.py --port 0 --data tools/demo-data --bin build/windows \
  --log out/server-requests.jsonl >"$server_out" 2>out/server.err &
server_pid=$!
for _ in $(seq 100); do [ -s "$server_out" ] && break; sleep 0.1; done
port=$(head -1 "$server_out")
rm -f "$server_out"
[ -n "$port" ] || { echo "the reference server did not start (out/server.err)"; kill "$server_pid"; exit 1; }
export KESTROVA_BASE_URL="http://127.0.0.1:$port" KESTROVA_ANALYTICS_URL="http://127.0.0.1:$port/collect"
echo "reference server: $KESTROVA_BASE_URL (requests logged in out/server-requests.jsonl)"
trap 'kill "$server_pid" 2>/dev/null' EXIT

headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  pidfile=$(mktemp)
  DISPLAY=$(scripts/xvfb-start "$pidfile")
  export DISPLAY
  trap 'kill "$server_pid" 2>/dev/null; wineserver -k 2>/dev/null; kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile"; true' EXIT
fi
scripts/wine-session
if [ $headless -eq 1 ]; then
  # A virtual desktop gives the program a taskbar with a notification area, as on Windows.
  wine explorer /desktop=shell,1024x768 build/windows/src/app/kestrova_updater.exe "$@" &
  sleep 10
  import -display "$DISPLAY" -window root out/screen.png
  echo "screenshot: out/screen.png"
else
  wine build/windows/src/app/kestrova_updater.exe "$@"
fi
