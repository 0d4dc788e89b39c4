#!/bin/sh
# Configures and builds the suite: build.sh <build folder> [CMake arguments].
set -eu
cd "$(dirname "$0")/.."
dir="$1"
shift
cmake -S . -B "$dir" "$@"
cmake --build "$dir" -j"$(nproc)"
