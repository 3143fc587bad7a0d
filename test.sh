#!/usr/bin/env bash
# Sets up the machine, builds both configurations and runs every test. Exits non-zero on any failure.
#   ./test.sh            everything
#   ./test.sh native     native build and tests only (sanitizers, fuzzers)
#   ./test.sh windows    Windows build and tests under Wine only
set -uo pipefail
cd "$(dirname "$0")"
root=$PWD
what=${1:-all}
jobs=$(nproc)

step() { printf '\n== %s (%d s so far)\n' "$*" "$SECONDS"; }
fail=0

scripts/setup-machine || exit 1

if [ "$what" = all ] || [ "$what" = native ]; then
  started=$SECONDS
  step "native build (clang, ASan + UBSan)"
  CC=clang CXX=clang++ cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
  cmake --build build/native -j"$jobs" || exit 1
  step "native tests"
  ctest --test-dir build/native --output-on-failure -j"$jobs" || fail=1
  echo "native half: $((SECONDS - started)) s"
fi

if [ "$what" = all ] || [ "$what" = windows ]; then
  started=$SECONDS
  step "libraries for the target (libpng, libjpeg-turbo)"
  deps/build-deps.sh "$root/build/deps" || exit 1
  step "windows build (mingw-w64 i686)"
  cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DKESTROVA_DEPS_DIR="$root/build/deps/prefix" >/dev/null || exit 1
  cmake --build build/windows -j"$jobs" || exit 1

  step "tests under Wine"
  export KESTROVA_WINEPREFIX="$root/build/wine/prefix" KESTROVA_WINEPREFIX32="$root/build/wine/prefix32"
  [ -f "$KESTROVA_WINEPREFIX/system.reg" ] || scripts/wine-prefix "$KESTROVA_WINEPREFIX"
  # The 32-bit-only template, for the end-to-end branches that differ on 32-bit Windows.
  [ -f "$KESTROVA_WINEPREFIX32/system.reg" ] || WINEARCH=win32 scripts/wine-prefix "$KESTROVA_WINEPREFIX32"
  # The reference plug-in reads the demo catalogue's rules from its reference folder.
  mkdir -p "$KESTROVA_WINEPREFIX/drive_c/KestrovaReference"
  cp tools/demo-data/plugin-rules.txt "$KESTROVA_WINEPREFIX/drive_c/KestrovaReference/plugin-rules.txt"
  export WINEPREFIX="$KESTROVA_WINEPREFIX" WINEDEBUG=-all
  xvfb_pid=$(mktemp)
  DISPLAY=$(scripts/xvfb-start "$xvfb_pid")
  export DISPLAY
  scripts/wine-session
  cleanup() { kill "$(cat "$xvfb_pid")" 2>/dev/null; wineserver -k 2>/dev/null; rm -f "$xvfb_pid"; }
  trap cleanup EXIT
  # The Wine test binaries leave settings behind: they run in a scratch copy, so the end-to-end tests
  # below start from the untouched template.
  scratch="$root/build/wine/ctest-prefix"
  rm -rf "$scratch" "$scratch".dpi*  # with the copies that tests/win/with_dpi makes of it
  /usr/bin/python3 -c 'import sys; from pathlib import Path; sys.path.insert(0, "tests/e2e"); import harness
harness.copy_prefix(Path(sys.argv[1]), Path(sys.argv[2]))' "$KESTROVA_WINEPREFIX" "$scratch" || exit 1
  KESTROVA_WINEPREFIX="$scratch" WINEPREFIX="$scratch" scripts/wine-session
  KESTROVA_WINEPREFIX="$scratch" WINEPREFIX="$scratch" ctest --test-dir build/windows --output-on-failure || fail=1
  WINEPREFIX="$scratch" wineserver -k 2>/dev/null
  py_dirs=()
  for d in tests/tools tests/e2e; do
    compgen -G "$d/test_*.py" >/dev/null && py_dirs+=("$d")
  done
  if [ ${#py_dirs[@]} -gt 0 ]; then
    step "reference world and end-to-end tests (pytest)"
    /usr/bin/python3 -m pytest -q "${py_dirs[@]}" || fail=1
  fi
  echo "windows half: $((SECONDS - started)) s"
fi

if [ $fail -ne 0 ]; then
  echo "SOME TESTS FAILED"
  exit 1
fi
echo "ALL TESTS PASSED"
