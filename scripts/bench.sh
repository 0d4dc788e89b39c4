#!/bin/sh
# Builds the benchmarks in a Release build and prints every figure of the
# speed table, one benchmark after the other:
#     scripts/bench.sh [build folder]        (default build/release)
# A benchmark is one line of the list below: its program (a target of the
# build) and its arguments.  The last, tervan_bench_fresh, gives the figures
# as a user meets them (each action once, in a program just started); the
# others repeat an action in one warm process.
set -eu
cd "$(dirname "$0")/.."
dir="${1:-build/release}"

benchmarks='
tervan_bench_start
tervan_bench_sheets 2 1000 4095
tervan_bench_study 11 2 1000 4095
tervan_bench_levels
tervan_bench_network 100 200 500
tervan_bench_networkwindow
tervan_bench_pumpchoice 5 1 500
tervan_bench_riser 9 1 500
tervan_bench_balancing 9 1 500
tervan_bench_studywindow 7 2 4095
tervan_bench_report 3 2 100 4095
tervan_bench_preview 9 1 100
tervan_bench_categoryeditor 9 16 1000
tervan_bench_fresh 9 1
tervan_bench_lowtemp 9 2 4095 1
tervan_bench_heatpump 9 2 4095 1
tervan_bench_studyopen 9 2 4095 1
tervan_bench_heatloadwindow 9 32760
tervan_bench_prints 9
'

targets=$(printf '%s\n' "$benchmarks" | awk 'NF { print $1 }')
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" -j"${BENCH_JOBS:-4}" --target $targets tervanel >/dev/null

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
status=0
while read -r program args; do
    [ -n "$program" ] || continue
    path=$(find "$dir/tests" -type f -perm -u+x -name "$program" | head -n 1)
    echo "== $program $args"
    # shellcheck disable=SC2086
    "$path" $args </dev/null || { echo "!! $program failed" >&2; status=1; }
    echo
done <<LIST
$benchmarks
LIST
exit $status
