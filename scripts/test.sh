#!/bin/sh
# Installs what is needed, builds with warnings as errors, and runs every
# test headless where the users are: the whole suite under the Greek
# locale, then the window tests and the tests of numbers, workbooks and
# whole buildings (label "locale") once more under an English one.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build/debug -DCMAKE_BUILD_TYPE=Debug -DTERVAN_WERROR=ON
export QT_QPA_PLATFORM=offscreen
for l in el_GR en_US; do
    if ! locale -a 2>/dev/null | grep -qix "$l\.utf-\{0,1\}8"; then
        echo "test.sh: the locale $l.UTF-8 is not installed (scripts/install-deps.sh installs it)" >&2
        exit 2
    fi
done
echo "test.sh: the whole suite under el_GR.UTF-8"
LC_ALL=el_GR.UTF-8 ctest --test-dir build/debug --output-on-failure -j"$(nproc)"
echo "test.sh: the tests labelled \"locale\" under en_US.UTF-8"
LC_ALL=en_US.UTF-8 ctest --test-dir build/debug --output-on-failure -j"$(nproc)" -L locale
