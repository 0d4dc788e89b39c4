#!/bin/sh
# Installs what is needed, builds, and starts the main program.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh -DCMAKE_BUILD_TYPE=Release
exec ./build/apps/tervanel/tervanel
