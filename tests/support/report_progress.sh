#!/bin/sh
# `tervanel --report` tells its pages on standard error only where that is
# a terminal: into a file (a script's log) no progress is written; on a
# terminal (a pseudo-terminal of `script`) one line, written over itself
# with a carriage return, from page 1 to the last, ended with a newline.
# Both runs write the report.
#     report_progress.sh <tervanel> <study.sht>
set -eu
program="$1"
study="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/run"
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run" TMPDIR="$dir"
command -v script >/dev/null || { echo "no script program (bsdutils)" >&2; exit 1; }

"$program" --report "$study" "$dir/file.pdf" 2>"$dir/file.err" || { cat "$dir/file.err" >&2; exit 1; }
[ -s "$dir/file.pdf" ] || { echo "no report written with standard error in a file" >&2; exit 1; }
if grep -q 'σελίδα' "$dir/file.err"; then
    echo "progress written into a file:" >&2
    cat "$dir/file.err" >&2
    exit 1
fi

# the program's arguments reach the terminal's shell as the environment's
export TERVAN_PROGRAM="$program" TERVAN_STUDY="$study" TERVAN_PDF="$dir/tty.pdf"
script -qec '"$TERVAN_PROGRAM" --report "$TERVAN_STUDY" "$TERVAN_PDF"' /dev/null >"$dir/tty.out" </dev/null ||
    { echo "the report on a terminal failed:" >&2; cat "$dir/tty.out" >&2; exit 1; }
[ -s "$dir/tty.pdf" ] || { echo "no report written on a terminal" >&2; exit 1; }
# the terminal turns each newline into a carriage return and a newline
python3 - "$dir/tty.out" <<'PY'
import re, sys
out = open(sys.argv[1], encoding="utf-8", newline="").read()
lines = re.findall(r"tervanel: σελίδα (\d+) από (\d+)(\r\n|\r)", out)
if not lines:
    sys.exit("no progress on the terminal: %r" % out)
pages = int(lines[0][1])
told = [int(page) for page, _, _ in lines]
if told != list(range(1, pages + 1)) or any(int(n) != pages for _, n, _ in lines):
    sys.exit("pages told %s of %d" % (told, pages))
if any(end != "\r" for _, _, end in lines[:-1]) or lines[-1][2] != "\r\n":
    sys.exit("not one line written over itself and ended: %r" % out)
PY
echo "the report's progress goes to a terminal only"
