#!/bin/sh
# Both programs on a real X server (Xvfb) under a window manager (openbox):
# a study, a study's level file and a pipe system from outside the program's
# folder, handed to the running program or given at its start, ask whether
# to bring them in, and the question waits until it is answered.
#     onadesktop.sh <tervanel> <canalis> <probe library> <source tree>
# Nothing is timed: every step waits for what the programs, the X server
# and the window manager tell (lines on one pipe).  Exit 77 (skipped) when
# Xvfb or openbox is missing or cannot start.
set -eu
tervanel="$1"
canalis="$2"
probe="$3"
source="$4"

skip() {
    echo "onadesktop.sh: skipped: $*"
    exit 77
}
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (scripts/install-deps.sh installs it)"
command -v openbox >/dev/null 2>&1 || skip "openbox is not installed (scripts/install-deps.sh installs it)"

scratch="$(mktemp -d)"
pids=""
cleanup() {
    # the programs first, then the window manager and the X server
    for p in $(echo $pids | tr ' ' '\n' | tac); do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# every event comes as a line on one pipe, held open for reading and
# writing here so that it never reads as ended
# and each program reads its own commands from a pipe of its own
mkfifo "$scratch/events" "$scratch/tervanel.in" "$scratch/canalis.in"
exec 5<>"$scratch/events" 6<>"$scratch/tervanel.in" 7<>"$scratch/canalis.in"
next() {
    IFS= read -r line <&5 || { echo "onadesktop.sh: the events ended" >&2; exit 1; }
    echo "  < $line"
}
# Waits for a line starting with $1; a line starting with $2 (when given) fails.
expect() {
    while next; do
        case "$line" in
        "$1"*) return 0 ;;
        esac
        if [ -n "${2:-}" ]; then
            case "$line" in
            "$2"*) echo "onadesktop.sh: $3" >&2; exit 1 ;;
            esac
        fi
        case "$line" in
        "ended "*) echo "onadesktop.sh: a program ended: $line" >&2; exit 1 ;;
        esac
    done
}
fail() {
    echo "onadesktop.sh: $*" >&2
    exit 1
}

# Runs "$@" in the background; its end is told on the pipe as
# "ended <tag> <code>", and the clean-up ends it (the process itself, not
# only the shell that waits for it).
background() {
    sh -c 'tag=$1; shift
           trap "kill \$child 2>/dev/null; exit 0" TERM
           "$@" & child=$!
           wait $child; echo "ended $tag $?" >&5' background "$@" &
    pids="$pids $!"
}

# the X server tells its display on the pipe once it takes clients
background xvfb Xvfb -displayfd 5 -nolisten tcp -screen 0 1024x768x24 2>"$scratch/xvfb.log"
next
case "$line" in
[0-9]*) export DISPLAY=":$line" ;;
*) cat "$scratch/xvfb.log" >&2; skip "Xvfb could not start" ;;
esac
# the window manager runs its start-up command once it manages the screen
background openbox openbox --sm-disable --startup "sh -c 'echo wm-up > $scratch/events'" >"$scratch/openbox.log" 2>&1
next
[ "$line" = "wm-up" ] || { cat "$scratch/openbox.log" >&2; skip "openbox could not start"; }

export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
unset XDG_DATA_HOME XDG_CONFIG_HOME WAYLAND_DISPLAY
mkdir -p "$HOME" "$scratch/outside"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb TERVAN_BOXPROBE_OUT="$scratch/events"
outside="$scratch/outside"
cp "$source/tests/studies/three-sheets/Μελέτη.sht" "$outside/Κτίριο Α.sht"
cp "$source/tests/studies/three-sheets/Μελέτη.lps" "$outside/Κτίριο Α.lps"
cp "$source/tests/studies/one-sheet/Μελέτη.sht" "$outside/Κτίριο Β.sht"
cp "$source/tests/studies/one-sheet/Μελέτη.lps" "$outside/Κτίριο Β.lps"
: >"$outside/Κτίριο Β.unf"
cp "$source/data/seed/0002.fvt" "$outside/Χαλκός.fvt"
cp "$source/data/seed/0003.fvt" "$outside/Πολυστρωματικός.fvt"

# Starts a program with the probe; its end is told on the pipe.  The
# questions answered next are the ones of this program.
start() {
    commands="$scratch/$(basename "$1").in"
    background "$(basename "$1")" env TERVAN_BOXPROBE_IN="$commands" LD_PRELOAD="$probe" "$@" \
        </dev/null >>"$scratch/programs.log" 2>&1
}
# The user answers the message box on screen with the button $1, and the
# program is done with the answer.
answer() {
    echo "answer $1" >"$commands"
    expect "closed "
    case "$line" in
    *"| $1") ;;
    *) fail "the box was not answered by the user: $line" ;;
    esac
    echo "idle" >"$commands"
    expect "idle"
}
# The question about a file from outside comes, stays on screen, and is
# answered Yes by the user.  The study on screen was only opened (handed
# over or given at the start): no question whether to save it comes first.
answerYes() {
    expect "box " "closed" "a box closed before it was answered"
    case "$line" in
    "box !! ΠΡΟΣΟΧΗ !! | !! Η ΤΡΕΧΟΥΣΑ ΜΕΛΕΤΗ, ΔΕΝ ΕΧΕΙ < ΣΩΘΕΙ >"*)
        fail "a study only opened was counted as unsaved: $line"
        ;;
    "box $1 |"*) ;;
    *) fail "another box came: $line" ;;
    esac
    # the program has handled all that came with the question (the window
    # manager bringing it forward): the question is still there
    echo "idle" >"$commands"
    expect "idle" "closed" "the question «$1» closed before it was answered"
    answer "Ναι"
}
# A second start hands the file to the running program.
handOver() {
    LD_PRELOAD= "$@" </dev/null >>"$scratch/programs.log" 2>&1 || fail "the second start $* ended with code $?"
}

echo "onadesktop.sh: tervanel on $DISPLAY under openbox"
start "$tervanel"
expect "active FrmTervan"
handOver "$tervanel" "$outside/Κτίριο Α.sht"
answerYes "... ΜΕΛΕΤΗ ΕΚΤΟΣ ΚΑΤΑΛΟΓΟΥ ..."
cmp -s "$outside/Κτίριο Α.sht" "$HOME/.local/share/tervanel/TVLFiles/Κτίριο Α.sht" || fail "the study was not brought in"
handOver "$tervanel" "$outside/Κτίριο Β.unf"
answerYes "... ΜΕΛΕΤΗ ΕΚΤΟΣ ΚΑΤΑΛΟΓΟΥ ..."
cmp -s "$outside/Κτίριο Β.sht" "$HOME/.local/share/tervanel/TVLFiles/Κτίριο Β.sht" ||
    fail "the study of the level file was not brought in"

echo "onadesktop.sh: canalis started with a pipe system from outside, then handed another"
start "$canalis" "$outside/Χαλκός.fvt"
answerYes "! ΠΡΟΣΟΧΗ !"
cmp -s "$outside/Χαλκός.fvt" "$HOME/.local/share/canalis/Χαλκός.fvt" || fail "the pipe system was not brought in"
handOver "$canalis" "$outside/Πολυστρωματικός.fvt"
answerYes "! ΠΡΟΣΟΧΗ !"
cmp -s "$outside/Πολυστρωματικός.fvt" "$HOME/.local/share/canalis/Πολυστρωματικός.fvt" ||
    fail "the pipe system handed over was not brought in"
echo "onadesktop.sh: every question waited for its answer"
