#!/bin/sh
# Installs what is needed, builds with warnings as errors, and runs every
# test headless.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build/debug -DCMAKE_BUILD_TYPE=Debug -DTERVAN_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/debug --output-on-failure -j"$(nproc)"
