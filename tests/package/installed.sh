#!/bin/sh
# The installed program: the package built from the build tree, unpacked
# into a scratch root (dpkg -x) and both programs started from there,
# headless, in a fresh user folder, with installprobe loaded into them.
#     installed.sh <build tree> <probe library> <source tree>
# Checked: the seed copied from the package's data, F1 of tervanel opening
# the package's manual, a study and a pipe system given on the command line brought in and
# opened, a second start refused while the first holds the folder, and
# nothing taken from the source tree.
set -eu
build="$1"
probe="$2"
source="$3"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "installed.sh: $*" >&2
    for r in "$scratch"/report*; do
        [ -f "$r" ] && { echo "--- $r" >&2; cat "$r" >&2; }
    done
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$scratch"/package/tervanel_*_*.deb)"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "Depends lacks the Qt libraries"
dpkg-deb -f "$deb" Depends | grep -q "fonts-liberation2" || fail "Depends lacks the fonts"
# xdg-open opens a file under a plain window manager only with mimeopen
dpkg-deb -f "$deb" Depends | grep -q "libfile-mimeinfo-perl" || fail "Depends lacks the file-type lookup of xdg-open"

for f in "$root"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$f" >/dev/null || fail "$f is not valid AppStream"
done
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "a desktop entry is not valid"
grep -q '^Exec=tervanel %f$' "$root/usr/share/applications/tervanel.desktop" || fail "tervanel takes no file"
grep -q 'glob pattern="\*.sht"' "$root/usr/share/mime/packages/tervanel.xml" || fail "no file type of the study"

# a fresh user, far from the source tree
export HOME="$scratch/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$scratch/Έγγραφα"
cp "$source/tests/studies/three-sheets/Μελέτη.sht" "$scratch/Έγγραφα/Κτίριο Β.sht"
cp "$source/tests/studies/three-sheets/Μελέτη.lps" "$scratch/Έγγραφα/Κτίριο Β.lps"
cp "$source/data/seed/0002.fvt" "$scratch/Έγγραφα/Χαλκός.fvt"
export QT_QPA_PLATFORM=offscreen
export LD_PRELOAD="$probe"

# tervanel on a study from elsewhere; a second start while it runs
TERVAN_PROBE_REPORT="$scratch/report-tervanel" TERVAN_PROBE_FIELD=TxtOwnership \
    TERVAN_PROBE_ICON="$root/usr/share/icons/hicolor/48x48/apps/tervanel.png" \
    TERVAN_PROBE_SECOND="$root/usr/bin/tervanel" \
    "$root/usr/bin/tervanel" "$scratch/Έγγραφα/Κτίριο Β.sht" || fail "tervanel ended with code $?"
report="$scratch/report-tervanel"
folder="$HOME/.local/share/tervanel"
[ -f "$folder/Πάνελ Χάλυβα.ths" ] && [ -f "$folder/0001.fvt" ] && [ -d "$folder/GFX" ] ||
    fail "the seed was not copied into $folder"
grep -q "ΜΕΛΕΤΗ ΕΚΤΟΣ ΚΑΤΑΛΟΓΟΥ.*< Κτίριο Β >" "$report" || fail "tervanel did not ask to bring the study in"
cmp -s "$scratch/Έγγραφα/Κτίριο Β.sht" "$folder/TVLFiles/Κτίριο Β.sht" || fail "the study was not brought in"
# sheet 1 of the study on screen
grep -q "^shown FrmTervan ΔΙΑΜΕΡΙΣΜΑ Α1$" "$report" || fail "the study given is not on screen"
grep -q "^manual $root/usr/share/tervanel/TH.pdf$" "$report" || fail "F1 did not open the installed manual"
grep -q "^second 1$" "$report" || fail "a second tervanel was not refused"
grep -q "εκτελείται ήδη" "$report.second" || fail "the second tervanel did not say why"
grep -q "^closed$" "$report" || fail "tervanel was not closed"
# the window carries the package's icon in the usual sizes
grep -q "^icon 16 24 32 48 64 128 256$" "$report" || fail "the window of tervanel has not its icon"
grep -q "^icon as installed$" "$report" || fail "the window of tervanel shows another icon"

# canalis on a pipe system from elsewhere
TERVAN_PROBE_REPORT="$scratch/report-canalis" TERVAN_PROBE_FIELD=CboKind \
    TERVAN_PROBE_ICON="$root/usr/share/icons/hicolor/48x48/apps/canalis.png" \
    "$root/usr/bin/canalis" "$scratch/Έγγραφα/Χαλκός.fvt" || fail "canalis ended with code $?"
report="$scratch/report-canalis"
folder="$HOME/.local/share/canalis"
[ -f "$folder/0001.fvt" ] && [ -f "$folder/Material.mtr" ] || fail "the seed was not copied into $folder"
cmp -s "$scratch/Έγγραφα/Χαλκός.fvt" "$folder/Χαλκός.fvt" || fail "the pipe system was not brought in"
grep -q "^shown FrmTube EN 1057 ΧΑΛΚΟΣΩΛΗΝΕΣ$" "$report" || fail "the pipe system given is not on screen"
grep -q "^icon 16 24 32 48 64 128 256$" "$report" || fail "the window of canalis has not its icon"
grep -q "^icon as installed$" "$report" || fail "the window of canalis shows another icon"
# the pipe-library editor's F1 is its help on the keys
grep -q "ΒΟΗΘΕΙΑ ΠΛΗΚΤΡΟΛΟΓΗΣΕΩΝ" "$report" || fail "F1 of canalis showed no help"

# nothing of the source tree was read: every file the programs handed out
# lies in the scratch root
if grep -q "$source" "$scratch"/report*; then
    fail "the source tree's data was used"
fi
echo "installed.sh: the package's programs run from $root"
