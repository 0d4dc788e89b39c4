#!/bin/sh
# Starts tervanel offscreen in an empty program folder with --quit-when-idle:
# the main window comes up and answers, the folder is seeded, and the
# libraries a start does not need (printing to CUPS, workbooks, password
# hashing) are not loaded before their first use, and Qt Network never.
#     start_tervanel.sh <tervanel>
set -eu
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '{"screens":[{"name":"test","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' \
    >"$dir/screen.json"
mkdir -m 700 "$dir/run"
export QT_QPA_PLATFORM="offscreen:configfile=$dir/screen.json" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run"

out=$(LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/ld" "$program" --quit-when-idle 2>"$dir/err") || {
    echo "tervanel failed:" >&2
    cat "$dir/err" >&2
    exit 1
}
echo "$out" | grep -Eq '^idle [0-9]+ [0-9]+ [0-9]+ [0-9]+ [1-9][0-9]* [1-9][0-9]*$' ||
    { echo "no idle report: $out" >&2; exit 1; }
[ -f "$dir/data/tervanel/UnarPipes.txt" ] || { echo "the program folder was not seeded" >&2; exit 1; }
grep -q '^UnarPipes.txt$' "$dir/data/tervanel/.seeded" || { echo "no seeded list" >&2; exit 1; }
for lib in libcups libxlsxwriter libcrypto libQt6Network; do
    if cat "$dir"/ld.* | grep -q "file=[^ ]*$lib"; then
        echo "$lib is loaded at the start" >&2
        exit 1
    fi
done
# a second start finds the folder seeded and starts alike
"$program" --quit-when-idle 2>/dev/null | grep -Eq '^idle ' || { echo "the second start failed" >&2; exit 1; }
echo "tervanel starts and waits for input"
