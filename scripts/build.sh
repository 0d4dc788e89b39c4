#!/bin/sh
# Configures and builds the suite in ./build (extra arguments go to CMake).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build "$@"
cmake --build build -j"$(nproc)"
