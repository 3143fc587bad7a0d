#!/usr/bin/env bash
# Writes 2,000 Uninstall entries with the sample setup, opens the suggestion dialog over them with
# bench_suggest_fill and prints its figures; the entries are removed afterwards.
# Needs WINEPREFIX (a scratch prefix) and DISPLAY (Xvfb) set; run from the repository root after the
# Windows build.
set -euo pipefail
build=${KESTROVA_BUILD_DIR:-build/windows}
count=${1:-2000}
setup=$build/tools/sample-setup/sample_setup.exe
log=$(mktemp)
trap 'scripts/wine-run "$setup" /uninstall /id=bench /user /many="$count" >/dev/null 2>&1; rm -f "$log"' EXIT
scripts/wine-run "$setup" /id=bench "/name=Bench Application" /version=1.0 /user /iconform=plain /many="$count"
scripts/wine-run "$build/bench/views/bench_suggest_fill.exe" "Z:$(realpath "$log" | tr / '\\')"
cat "$log"
