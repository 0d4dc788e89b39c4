#!/bin/sh
# Installs the Debian packages needed to build, run and test the suite, and
# the locales the tests run under (el_GR.UTF-8, en_US.UTF-8).
# Idempotent: when everything is already present it returns at once.
# Further package names given as arguments are installed as well (the
# package script's checker, for one).
#   install-deps.sh --desktop [packages]   for a machine with a display: the
#                                          spreadsheet program with windows
set -eu
# The spreadsheet program that previews and converts the loop workbook.  On
# a desktop the one with windows, which can show the preview; elsewhere (CI)
# the display-less one, which converts.  Either one installed serves the
# tests; the two cannot be installed together.
desktop=0
if [ "${1:-}" = "--desktop" ]; then
    desktop=1
    shift
fi
PACKAGES="cmake g++ make pkg-config libgtest-dev qt6-base-dev qt6-svg-dev libgl-dev qt6-tools-dev qt6-l10n-tools \
fonts-dejavu-core fonts-liberation2 fontconfig xdg-utils libfile-mimeinfo-perl locales \
libxlsxwriter-dev zlib1g-dev clang libclang-rt-14-dev libssl-dev poppler-utils python3 python3-openpyxl python3-ezdxf \
clang-format libcups2-dev cups-daemon cups-client cups-core-drivers \
dpkg-dev file librsvg2-bin appstream desktop-file-utils shared-mime-info \
xvfb xauth openbox"
LOCALES="el_GR en_US"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=""
for p in $PACKAGES "$@"; do
    installed "$p" || missing="$missing $p"
done
if ! installed libreoffice-calc; then
    if [ "$desktop" -eq 1 ]; then
        missing="$missing libreoffice-calc" # takes the place of the display-less one
    elif ! installed libreoffice-calc-nogui; then
        missing="$missing libreoffice-calc-nogui"
    fi
fi
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# "el_GR.UTF-8" is listed by `locale -a` as "el_GR.utf8"
has_locale() {
    locale -a 2>/dev/null | grep -qix "$1\.utf-\{0,1\}8"
}
for l in $LOCALES; do
    has_locale "$l" && continue
    # enabled in /etc/locale.gen too, so that a later locale-gen keeps it
    if [ -f /etc/locale.gen ] && ! grep -q "^$l\.UTF-8 UTF-8" /etc/locale.gen; then
        if grep -q "^# *$l\.UTF-8 UTF-8" /etc/locale.gen; then
            $SUDO sed -i "s/^# *\($l\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        else
            echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
        fi
    fi
    # exit status 1: written, with warnings
    $SUDO localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8" || [ $? -eq 1 ]
    if ! has_locale "$l"; then
        echo "install-deps: the locale $l.UTF-8 could not be generated" >&2
        exit 1
    fi
done

# EPANET's engine for the test that checks the loops' presettings with a
# solver not the project's own: the npm package epanet-js at the version
# and checksum tests/solver/package-lock.json pins, its install scripts not
# run.  Without Node and npm, or without the registry, that test is skipped.
solver="$(cd "$(dirname "$0")/.." && pwd)/tests/solver"
if [ ! -d "$solver/node_modules/epanet-js" ]; then
    if command -v npm >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
        (cd "$solver" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) ||
            echo "install-deps: epanet-js could not be installed; the solver check will be skipped" >&2
    else
        echo "install-deps: no Node.js with npm; the solver check will be skipped" >&2
    fi
fi
