#!/bin/sh
# Installs the Debian packages needed to build, run and test the suite.
# Idempotent: when every package is already present it returns at once.
set -eu
PACKAGES="cmake g++ make pkg-config libgtest-dev qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools \
fonts-dejavu-core fonts-liberation2 fontconfig xdg-utils \
libxlsxwriter-dev zlib1g-dev clang libclang-rt-14-dev libssl-dev poppler-utils python3 python3-openpyxl \
clang-format libcups2-dev libreoffice-calc-nogui cups-daemon cups-client cups-core-drivers"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
