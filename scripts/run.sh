#!/bin/sh
# Installs what is needed, builds, and starts a program:
#   run.sh            the main program, tervanel
#   run.sh canalis    the pipe-library editor
set -eu
cd "$(dirname "$0")/.."
program="${1:-tervanel}"
case "$program" in
tervanel | canalis) ;;
*)
    echo "usage: $0 [tervanel|canalis]" >&2
    exit 2
    ;;
esac
# on a desktop, the spreadsheet program that can show the printout's preview
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    ./scripts/install-deps.sh --desktop
else
    ./scripts/install-deps.sh
fi
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DTERVAN_TESTS=OFF
exec "./build/release/apps/$program/$program"
