#!/usr/bin/env bash
# Instruction counts per application of each catalogue step under callgrind, counted inside the step's
# own function only (the made-up reply is not counted), and the ratio of the cost per application at
# the largest size to that at the smallest.
#   bench/catalogue/callgrind.sh [build/bench/bench/catalogue/bench_catalogue]
set -euo pipefail
set -f  # the function patterns hold asterisks
bench=${1:-build/bench/bench/catalogue/bench_catalogue}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # step size functions...
  local step=$1 size=$2 toggles=()
  shift 2
  for fn in "$@"; do toggles+=("--toggle-collect=$fn"); done
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "${toggles[@]}" "$bench" "$step" "$size" >/dev/null 2>&1
  callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ && !done { gsub(",", "", $1); print $1; done = 1 }'
}

report() {  # step "function patterns" sizes...
  local step=$1 fns=$2 first=""
  shift 2
  for n in "$@"; do
    local ir per
    # shellcheck disable=SC2086
    ir=$(count "$step" "$n" $fns)
    per=$((ir / n))
    printf '%-8s %6d applications: %12d instructions, %7d per application\n' "$step" "$n" "$ir" "$per"
    [ -z "$first" ] && first=$per
    last=$per
  done
  awk -v a="$last" -v b="$first" -v s="$step" 'BEGIN { printf "%-8s cost per application, largest / smallest: %.2f\n", s, a / b }'
}

report load '*ApplyCatalogueReply*' 500 5000 20000
report apps '*BuildAllAppsDocument*' 500 5000
report updates '*ApplyUpdateReply* *SortApps*' 500 5000
