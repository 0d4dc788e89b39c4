#!/bin/sh
# Installs what is needed, builds, and starts the main program.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DTERVAN_TESTS=OFF
exec ./build/release/apps/tervanel/tervanel
